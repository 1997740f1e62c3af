/*
 * Turns loosely typed game replies and the run's settings into the small decisions that race
 * chores need. Entries of the wrong shape in a reply list are mostly skipped rather than reported,
 * so one bad entry does not stop a chore. Item counts live in the run once loaded, and a change
 * has to go through held_item_set to reach the client too. Choosing a parfait neither sends a
 * request nor lowers a count.
 */
#include "activities/dailies/race_helpers.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"
#include "game/api/endpoints.h"

namespace velmor::activities {
namespace {

using data::py_int_or_zero_opt;

struct Parfait {
  i64 id = 0;
  i64 value = 0;
  std::string name;
};

// Builds the list in order of preference: the catalogue sorted by value, replaced by the chosen id
// if one is set, or the built-in parfait if nothing usable is left.
std::vector<Parfait> parfait_candidates(const DailiesRunContext& run) {
  std::vector<Parfait> candidates;
  for (const DynValue& entry : run.parfait_catalogue.items()) {
    if (!entry.is_object()) continue;
    const auto id = try_int(entry["id"]);
    if (!id) continue;
    const DynValue& value = entry["value"];
    // A missing or zero value counts as worth 0, while one that is present but cannot be read as a
    // number drops the entry.
    const auto worth = value.truthy() ? try_int(value) : std::optional<i64>(0);
    if (!worth) continue;
    const DynValue& name = entry["name"];
    candidates.push_back(
        {*id, *worth, name.truthy() ? py_str(name) : "item " + py_str(entry["id"])});
  }
  // Highest value first, then the lower id: id 7 worth 2, id 3 worth 2 and id 9 worth 5 come out
  // as 9, 3, 7.
  std::ranges::stable_sort(candidates, [](const Parfait& a, const Parfait& b) {
    return a.value != b.value ? a.value > b.value : a.id < b.id;
  });
  // A chosen id replaces the whole list, even if the catalogue lacks it, so no other parfait is
  // tried when that one is out of stock. The catalogue is still read first because it may supply
  // the name.
  if (run.team_trials_parfait_item_id && *run.team_trials_parfait_item_id > 0) {
    const i64 chosen = *run.team_trials_parfait_item_id;
    const auto named = std::ranges::find(candidates, chosen, &Parfait::id);
    return {
        {chosen, 0, named != candidates.end() ? named->name : "item " + std::to_string(chosen)}};
  }
  if (candidates.empty()) {
    candidates.push_back({kBuiltinParfaitId, 0, std::string(kBuiltinParfaitName)});
  }
  return candidates;
}

bool parfaits_on(const DailiesRunContext& run, ParfaitKind kind) {
  switch (kind) {
    case ParfaitKind::Daily: return run.daily_race_use_parfait;
    case ParfaitKind::Legend: return run.legend_race_use_parfait;
    case ParfaitKind::TeamTrials: return run.team_trials_use_parfait;
  }
  return false;
}

}  // namespace

std::optional<i64> failure_code(const game::GameApiError& error) {
  using Type = game::GameApiError::Type;
  // An empty result means the failure type carries no code here, and failure_reason_text words
  // that as a network error.
  switch (error.type()) {
    case Type::EdgeBlocked: return 403;
    case Type::ApiError:
    case Type::TransportRejected:
    case Type::AuthError: return error.code();
    default: return std::nullopt;
  }
}

std::string optional_code_text(std::optional<i64> code) {
  return code ? std::to_string(*code) : "None";
}

std::string failure_reason_text(std::optional<i64> code) {
  if (code == 208) return "busy (208)";
  if (code) return fmt::format("no game answer ({})", *code);
  return "no game answer (a network error)";
}

bool maintenance_code_rule(std::optional<i64> code) {
  if (!code) return false;
  const i64 value = *code;
  // This range and the next meet at 955 and 956, so 901 to 961 all match without a gap, while 962
  // does not.
  if (value == 101 || (value >= 901 && value <= 955)) return true;
  if (value >= 956 && value <= 961) return true;
  return value == 965 || value == 967 || value == 991;
}

std::pair<bool, i64> item96_number(const DynValue& items) {
  for (const DynValue& item : items.items()) {
    if (!item.is_object()) continue;
    // An id that cannot be converted gives an empty optional, which differs from 96, so that entry
    // is passed over instead of ending the search. The first match decides.
    if (attempt([&] { return py_int_or_zero(item["item_id"]); }) != kMultiRaceItemId) continue;
    // Listed without a number, or with an unreadable one, counts as zero held. That differs from
    // not listed at all, where the caller has to work out the count itself.
    if (!item.contains("number")) return {true, 0};
    return {true, attempt([&] { return py_int_or_zero(item["number"]); }).value_or(0)};
  }
  return {false, 0};
}

DynArray racing_veterans(const DynObject& data) {
  DynArray veterans;
  for (const DynValue& veteran : data["trained_chara_array"].items()) {
    // A missing or unreadable use_type also differs from 1, so such a veteran is kept.
    if (veteran.is_object() && py_int_or_zero_opt(veteran["use_type"]) != 1) {
      veterans.push_back(veteran);
    }
  }
  return veterans;
}

std::map<i64, i64>& held_items(DailiesRunContext& run, ChoreContext& chore) {
  // The client is asked once, and the reference returned is to the run's own map, so changes made
  // through it are seen by later callers.
  if (!run.racing.items) run.racing.items = chore.client->item_holdings();
  return *run.racing.items;
}

void held_item_set(DailiesRunContext& run, ChoreContext& chore, i64 item_id, i64 count) {
  // Both copies are written because the run's map is not read from the client again once loaded.
  // Going through held_items first loads the other counts before this one is set.
  held_items(run, chore)[item_id] = count;
  chore.client->api().item_count_set(item_id, count);
}

std::optional<i64> own_horse_mood(const DynValue& horses, i64 trained_chara_id, i64 viewer_id) {
  // A viewer id of 0 leaves this empty, which turns the owner check below off.
  const std::string own = viewer_id != 0 ? std::to_string(viewer_id) : std::string();
  for (const DynValue& horse : horses.items()) {
    if (!horse.is_object()) continue;
    if (py_int_or_zero_opt(horse["trained_chara_id"]) != trained_chara_id) continue;
    const DynValue& owner = horse["owner_viewer_id"];
    const std::string owner_text = owner.truthy() ? py_str(owner) : std::string();
    // A horse is passed over for its owner only when both ids are known; otherwise the
    // trained_chara_id alone decides. Comparing as text lets the reply give the owner as a number
    // or a string.
    if (!own.empty() && !owner_text.empty() && own != owner_text) continue;
    return try_int(horse["motivation"]);
  }
  return std::nullopt;
}

DynArray parfait_use(DailiesRunContext& run, const std::map<i64, i64>& items,
                     std::string_view label, std::optional<i64> mood, ParfaitKind kind) {
  const std::vector<Parfait> candidates = parfait_candidates(run);
  if (!parfaits_on(run, kind)) return {};
  // An unknown mood does not save the parfait: with no reading, one is applied if in stock.
  if (mood && *mood >= kGreatMood) {
    dailies_log(run, "debug", fmt::format("{}: mood already rolled Great — parfait saved.", label));
    return {};
  }
  for (const Parfait& parfait : candidates) {
    const auto held = items.find(parfait.id);
    if (held == items.end() || held->second <= 0) continue;
    // The stock has not been lowered yet, so the message subtracts the parfait about to be used.
    dailies_log(run, "info",
                fmt::format("{}: using a {} — mood to Great ({} left after this one).", label,
                            parfait.name, std::max<i64>(held->second - 1, 0)));
    return {parfait.id};
  }
  dailies_log_once(run, "parfait-dry", "info",
                   "Parfaits are on for this account but none are in stock — racing without one "
                   "until more are obtained.");
  return {};
}

DynValue open_race_abandon(DailiesRunContext& run, ChoreContext& chore) {
  try {
    chore_call_log(chore, kDailyRaceResetLabel, game::endpoint::kDailyRaceReset);
    dailies_log(run, "warning",
                "Daily Races: the game held a race open that could not be finished - abandoned it "
                "so Daily Races can run again (that play may be spent).");
    return DynObject{{"reset", true}};
  } catch (const game::GameApiError& error) {
    const std::optional<i64> code = failure_code(error);
    dailies_log(run, "warning",
                fmt::format("Daily Races: the game holds a race open and would not close it ({}) - "
                            "open Daily Races once in the game to clear it.",
                            optional_code_text(code)));
    // The refused key is present even when the failure has no code, so callers can tell a refusal
    // from a reset by the key.
    return DynObject{{"refused", DynValue(code)}};
  }
}

}  // namespace velmor::activities
