/*
 * Gives each account view a card with the account's choices and its counts for the current game
 * day. The finished careers of all accounts are tallied once, by account, and each view then picks
 * its own tally by slug; the activity log is read separately for each. The settings come from
 * memory for the active account and from the saved overlay for another. Club and team rank are
 * added only if the saved state has them.
 */
#include "accounts/activity/account_card_facts.h"

#include <map>

#include "core/ranges.h"
#include "core/text/numbers.h"
#include "core/time/date_time.h"
#include "core/time/time_parse.h"
#include "core/value/value.h"

namespace velmor::accounts {
namespace {

// The card adds up the newest activity of an account, no more than this.
constexpr size_t kActivityRowsRead = 400;
constexpr std::string_view kDailiesKinds[] = {"team_trials", "daily_races", "legend_races",
                                              "daily_shop"};

struct CareerTally {
  i64 fans = 0;
  i64 careers = 0;
  i64 its = 0;
};

struct ActivityTally {
  i64 claims = 0;
  i64 carats = 0;
  i64 presents = 0;
  i64 missions = 0;
  i64 dailies = 0;
};

// Throws when the sum does not fit, since signed overflow would be undefined behaviour.
i64 checked_add(i64 sum, i64 part) {
  i64 total = 0;
  if (__builtin_add_overflow(sum, part, &total)) {
    throw Error("OverflowError", "int too large for this port");
  }
  return total;
}

// The key of a record's account: a text, or nothing for any other value that can be a key.
std::optional<std::string> record_account(const DynValue& record) {
  // A missing or otherwise falsy account becomes the empty text, so even an empty list passes;
  // only a filled list or object throws.
  const DynValue& account = py_or(record["account"], DynValue(""));
  if (account.is_array()) throw type_error("unhashable type: 'list'");
  if (account.is_object()) throw type_error("unhashable type: 'dict'");
  if (account.is_string()) return account.text();
  return std::nullopt;
}

std::map<std::string, CareerTally> careers_of_the_day(std::span<const DynValue> records,
                                                      const std::string& today) {
  std::map<std::string, CareerTally> tally;
  for (const DynValue& record : records) {
    if (!record.is_object()) throw py_attribute_error(record, "get");
    const auto finished_at = iso_utc_seconds(py_str_or_empty(record["ts"]));
    if (!finished_at || game_day_of(static_cast<double>(*finished_at)) != today) continue;
    const auto account = record_account(record);
    // Read before the account is checked, so a value that makes this reading throw does so even
    // for a record that is then skipped.
    const i64 fans = py_int_or_zero(record["fans"]);
    if (!account) continue;
    CareerTally& entry = tally[*account];
    entry.fans = checked_add(entry.fans, fans);
    ++(record["mode"] == "independent" ? entry.its : entry.careers);
  }
  return tally;
}

// Sums the rows of today among the newest ones. A dailies row raises only its own count; claims
// and amounts come from claims that went well and from visits that brought something.
ActivityTally activity_of_the_day(const ActivityLog& activity, std::string_view slug,
                                  const std::string& today) {
  ActivityTally tally;
  if (slug.empty()) return tally;
  for (const DynValue& row : activity.activity_log_tail(slug, kActivityRowsRead)) {
    const auto time = try_float(py_or(row["ts"], 0));
    if (!time || game_day_of(*time) != today) continue;
    const DynValue& kind = row["kind"];
    const DynValue& detail = row["detail"];
    if (kind == "dailies") ++tally.dailies;
    // A visit has no need of the ok mark: a detail object with at least one member is what makes
    // it count.
    const bool counts = (kind == "claim" && row["ok"].truthy()) ||
                        (kind == "visit" && detail.is_object() && !detail.members().empty());
    if (!counts) continue;
    ++tally.claims;
    for (auto [member, sum] :
         {std::pair{"carats", &tally.carats}, std::pair{"presents", &tally.presents},
          std::pair{"missions", &tally.missions}}) {
      // A missing amount adds 0, and one that cannot be read as a whole number is left out while
      // the row still counts as a claim.
      if (const auto amount = try_int(py_or(detail[member], 0))) *sum = checked_add(*sum, *amount);
    }
  }
  return tally;
}

// Returns a reference to the argument itself or to a static empty object, so the caller must keep
// the argument alive while using the result.
const DynValue& object_or_empty(const DynValue& value) {
  static const DynValue kEmpty = DynObject{};
  return value.is_object() ? value : kEmpty;
}

// Has three answers: null when no request was ever saved as an object, true when at least one of
// the kinds is switched on in it, false otherwise.
DynValue dailies_on(const DynValue& settings) {
  const DynValue& request = settings["last_dailies_request"];
  if (!request.is_object()) return nullptr;
  for (const std::string_view kind : kDailiesKinds) {
    if (request[kind].truthy()) return true;
  }
  return false;
}

// Only a text of digits passes: 3 or "3" gives 3, while "-3", 2.5 and true give 0.
i64 it_focus(const DynValue& choices) {
  const DynValue& focus = choices["it_focus"];
  const std::string text = focus.truthy() ? py_str(focus) : "0";
  return py_str_isdigit(text) ? py_int_or_zero(focus) : 0;
}

}  // namespace

void account_card_facts_build(DynArray& views, const CardFactSources& sources) {
  // The day is fixed once, so all cards and both tallies agree on it even if the build runs across
  // the change of day.
  const std::string today = game_day_of(sources.now);
  const auto careers = careers_of_the_day(sources.career_records, today);
  for (DynValue& view : views) {
    if (!view.is_object()) continue;
    const std::string slug = py_str_or_empty(view["slug"]);
    // Kept by value, because object_or_empty may return a reference into a temporary that ends
    // with this statement. The selection and choices below point into this copy.
    const DynValue overlay = slug == sources.active_slug
                                 ? object_or_empty(sources.settings)
                                 : object_or_empty(sources.store.account_overlay_read(slug));
    const DynValue& selection = object_or_empty(overlay["selection"]);
    const DynValue& choices = object_or_empty(overlay["ui2"]);
    const CareerTally played = value_or(careers, slug);
    const ActivityTally done = activity_of_the_day(sources.activity, slug, today);

    DynObject card{
        {"trainee", py_str_or_empty(object_or_empty(selection["trainee"])["name"])},
        {"mode", choices["training_mode"] == "independent" ? "independent" : "algorithmic"},
        {"it_focus", it_focus(choices)},
        {"dailies_on", dailies_on(overlay)},
        {"today", DynObject{{"fans", played.fans},
                            {"careers", played.careers},
                            {"its", played.its},
                            {"claims", done.claims},
                            {"carats", done.carats},
                            {"presents", done.presents},
                            {"missions", done.missions},
                            {"dailies", done.dailies}}}};
    if (const DynValue state = sources.states.account_state_read(slug); state.is_object()) {
      // A club is passed on even when its value is null, as long as the key is there; the team's
      // evaluation goes along only with a truthy rank.
      if (const DynValue* club = state.find("circle")) card.set("club", *club);
      if (state["team_rank"].truthy()) {
        card.set("team_rank", state["team_rank"]);
        card.set("team_eval", py_int_or_zero(state["team_eval"]));
      }
    }
    // Set last, so a throw further up leaves this view as it was.
    view.set("card", std::move(card));
  }
}

}  // namespace velmor::accounts
