/*
 * Turns an account's saved settings into the start payload of an Independent Training session by
 * running the career start in preview. The request comes from the Training tab selection, or else
 * from the last career run request with the selected friend card laid over it; with neither, the
 * build is refused. The scenario, the trainee and the borrowed card are settled on that request
 * before the preview judges it. A refusal with the code stale_parent leads to a bounded number of
 * retries with other parent pairs, and if none works out the first refusal is the answer.
 */
#include "control/independent_training/it_session_build.h"

#include <fmt/format.h>

#include <algorithm>

#include "career/looping/looping_read.h"
#include "career/looping/trainee_pick.h"
#include "career/rotation/rotation_store.h"
#include "career/start/career_start.h"
#include "career/start/it_start_prepare.h"
#include "career/start/parents_check.h"
#include "career/start/run_request.h"
#include "career/start/start_rules.h"
#include "core/log/log.h"
#include "core/text/text.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/lookup/game_data_lookup.h"
#include "roster/parents/friend_support_data.h"
#include "roster/parents/rejected_pairs.h"

namespace velmor::control {

namespace {

using activities::ItSetupOutcome;
using Kind = ItSetupOutcome::Kind;

constexpr Logger kLog("independent_training");
constexpr Logger kConsole("console");

// The scenarios the Training tab can name, by id.
constexpr const char* kScenarioNames[] = {"URA Finals", "Unity Cup", "Grand Live", "MANT",
                                          "Grand Masters"};

// Ids 1 to 5 index the table from 0, so 4 gives "MANT"; an id outside that range, such as 0, is
// shown as its number and never reaches the array.
std::string scenario_label(i64 id) {
  if (id >= 1 && id <= 5) return kScenarioNames[id - 1];
  return std::to_string(id);
}

// Carries a false success member like a refused career start reply, so both kinds of refusal reach
// the caller through refused_reply.
ItSetupOutcome refused(std::string detail) {
  return {.kind = Kind::Refused,
          .refused_reply = DynObject{{"success", false}, {"detail", std::move(detail)}}};
}

ItSetupOutcome failed(const Error& error) {
  return {.kind = Kind::Failed, .error_text = error.message()};
}

std::string value_text(const DynValue& value) {
  return value.is_string() ? value.text() : py_str(value);
}

// The account rotation and Looping pick the trainees of the career loop; an idle session trains
// the setup's own trainee, and says so when Looping is set up.
void trainee_pick_note(BotControl& bot, career::RunCareerRequest& request) {
  // Either a ready cast or a settings value is enough to count as Looping set up; the request then
  // passes through unchanged.
  const bool looping = career::looping_cast_ready(bot.context) ||
                       career::looping_every_settings(bot.context).has_value();
  if (!looping) {
    career::rotation_retired_notice(bot.context.accounts);
    career::looping_trainee_pick(bot.context, request);
    return;
  }
  kConsole.info(
      "[IT] Looping picks the trainee for the career loop only - this Independent "
      "Training session trains the Setup's trainee.");
}

// Whether the setup's deck rules allow this friend's card.
bool setup_friend_fits(BotControl& bot, const career::RunCareerRequest& request, i64 viewer,
                       i64 card) {
  // The check runs on a copy, so trying out a lender leaves the caller's request alone.
  career::RunCareerRequest copy = request;
  copy.friend_viewer_id = viewer;
  copy.friend_card_id = card;
  return !career::deck_rules_check(bot.context, copy);
}

// A friend's SSR at limit break 4 in place of a saved card of 0; the saved friend's first.
void borrowed_card_fallback(BotControl& bot, career::RunCareerRequest& request,
                            const DynArray& lenders) {
  // The pointers refer into lenders, which must stay unchanged while they are in use.
  std::vector<const DynValue*> candidates;
  for (const DynValue& lender : lenders) {
    if (py_str_or_empty(lender["rarity"]) != "SSR") continue;
    // A limit break that can't be read as a number drops this lender only, not the whole search.
    const auto limit_break = attempt([&] { return py_int_or_zero(lender["limit_break_count"]); });
    if (limit_break && *limit_break > 3) candidates.push_back(&lender);
  }
  // The partition is stable, so within the saved friend's cards and within the others the list's
  // order holds. That order matters because the first candidate that fits the deck rules is taken.
  std::stable_partition(candidates.begin(), candidates.end(), [&](const DynValue* lender) {
    return quiet_int((*lender)["viewer_id"]) == request.friend_viewer_id;
  });
  // When no candidate fits, the request leaves the loop unchanged and the career start judges it
  // without a borrowed card.
  for (const DynValue* lender : candidates) {
    const i64 viewer = quiet_int((*lender)["viewer_id"]);
    const i64 card = quiet_int((*lender)["support_card_id"]);
    if (!setup_friend_fits(bot, request, viewer, card)) continue;
    kLog.info("The borrowed support card {} can't be used right now \u2014 borrowing {} instead.",
              request.friend_card_id, card);
    request.friend_viewer_id = viewer;
    request.friend_card_id = card;
    return;
  }
}

// Makes sure the saved friend's card can be borrowed now, else borrows the same card from another
// friend, or for none saved a friend's SSR at max limit break.
void borrowed_card_settle(BotControl& bot, career::RunCareerRequest& request) {
  DynValue reply;
  try {
    reply = bot.context.api.friend_support_list();
  } catch (const Error&) {
    // A failed fetch does not end the build: the request goes on with the saved friend.
    return;
  }
  const DynValue& data = reply["data"].truthy() ? reply["data"] : DynValue::null();
  const DynArray lenders =
      roster::lender_list(data::GameDataLookup(bot.context.game_data.current()), data);
  // With no lenders there is nothing to compare or to switch to, so the saved friend stays.
  if (lenders.empty()) return;
  const i64 viewer = request.friend_viewer_id;
  const i64 card = request.friend_card_id;
  // Viewer and card must both match here; the same card from another friend is looked for further
  // down.
  const auto exact = std::find_if(lenders.begin(), lenders.end(), [&](const DynValue& lender) {
    return quiet_int(lender["viewer_id"]) == viewer && quiet_int(lender["support_card_id"]) == card;
  });
  // Being on the list is not enough, since the deck rules can still turn this friend's card down.
  if (exact != lenders.end() && setup_friend_fits(bot, request, viewer, card)) return;
  // Card 0 means none is saved, so there is no card to look for among the other friends.
  if (card == 0) {
    borrowed_card_fallback(bot, request, lenders);
    return;
  }
  // Only the lender changes here, not the card. With card 30 saved from friend 7, who is not on
  // the list, friend 9 offering card 30 takes the place of 7 if the deck rules agree. If nobody
  // fits, the request keeps friend 7.
  for (const DynValue& lender : lenders) {
    if (quiet_int(lender["support_card_id"]) != card) continue;
    const i64 other = quiet_int(lender["viewer_id"]);
    if (setup_friend_fits(bot, request, other, card)) {
      request.friend_viewer_id = other;
      return;
    }
  }
}

// The saved setup as the career start prepares it, without sending anything.
ItSetupOutcome it_setup_from_saved(BotControl& bot, const SettingsStore& settings, DynValue setup,
                                   const DynValue& preset_name, bool announce,
                                   const std::optional<std::string>& line) {
  // A line that is set replaces the default announcement, and one that is set but empty silences
  // it, as the parent retries do. Only without a line does announce decide.
  if (line) {
    if (!line->empty()) kConsole.info("{}", *line);
  } else if (announce) {
    kConsole.info(
        "[IT] No career has been run on this install \u2014 building the session straight "
        "from the account's Training tab selection (trainee {}, deck {}).",
        value_text(setup["card_id"]), value_text(setup["deck_id"]));
  }
  career::RunCareerRequest request = career::run_request_from_json(setup);
  if (preset_name.truthy()) request.preset_name = py_str(preset_name);
  // The scenario is read from the settings and not from the setup passed in. One that can't be
  // read counts as 0, fails the range test and leaves the request's own. With 2 in the settings
  // and 4 in the request, the session starts in 2.
  const i64 tab = attempt([&] {
                    return py_int_or_zero(settings.get("last_run_request")["scenario_id"]);
                  }).value_or(0);
  if (tab >= 1 && tab <= 5 && tab != request.scenario_id) {
    kLog.info(
        "Starting in {} (scenario {}) - the Scenario setting on the account's Training tab. "
        "The saved career setup still says {}; sessions always follow the setting.",
        scenario_label(tab), tab, scenario_label(request.scenario_id));
    request.scenario_id = tab;
  }
  // The trainee comes before the borrowed card, because the deck rules used for the card look at
  // the whole request and should see the trainee that will be trained.
  trainee_pick_note(bot, request);
  borrowed_card_settle(bot, request);
  const DynValue answer =
      career::career_start(bot.context, request, {.preview = true, .idle = true});
  // The order of these tests matters. A false success is a refusal, kept whole so that the caller
  // can read its code and missing ids. The payload is tested for presence before its value, which
  // keeps a missing one, a failure, apart from a null one, which means nothing to start.
  if (!answer.is_object()) return {.kind = Kind::Failed, .error_text = "the start check failed"};
  if (!answer["success"].truthy()) return {.kind = Kind::Refused, .refused_reply = answer};
  if (!answer.contains("payload"))
    return {.kind = Kind::Failed, .error_text = "KeyError: 'payload'"};
  if (answer["payload"].is_null()) return {.kind = Kind::Nothing};
  return {.kind = Kind::Setup, .setup = answer["payload"]};
}

// A saved setup names a parent that is no longer on the account: another pair of the account's own
// is asked for, at most this many times.
constexpr int kParentRepicks = 4;

// Adds the ids a refusal names to those already known, without duplicates, so the list can grow
// over the retries: known 11 and a reply naming 11 and 12 give 11 and 12. Entries that can't be
// read as numbers are skipped.
std::vector<i64> missing_ids(const DynValue& reply, std::vector<i64> missing = {}) {
  for (const DynValue& id : PyItems(reply["missing"])) {
    if (!reply["missing"].is_array()) break;
    const auto value = attempt([&] { return py_int_or_zero(id); });
    if (value && std::find(missing.begin(), missing.end(), *value) == missing.end()) {
      missing.push_back(*value);
    }
  }
  return missing;
}

// Picks out the one refusal that leads to other parents being tried; the code is looked up only
// once the reply is known to be an object.
bool is_stale_parent(const ItSetupOutcome& outcome) {
  return outcome.kind == Kind::Refused && outcome.refused_reply.is_object() &&
         outcome.refused_reply["code"] == DynValue("stale_parent");
}

std::string parent_names(BotControl& bot, const std::vector<i64>& ids) {
  const DynValue home = bot.context.accounts.dashboard.home_data_snapshot();
  std::vector<std::string> names;
  for (const i64 id : ids) names.push_back(career::parent_display_name(home, id));
  return join(names, " and ");
}

void repick_warning(BotControl& bot, const DynValue& request, const DynValue& retry,
                    std::vector<i64> gone, bool borrowed, i64 first, i64 second) {
  // When no missing ids are known, the request's own two parents are named instead. Zero or
  // unreadable ones are left out, and if none remain the text speaks of the saved parents in
  // general.
  if (gone.empty()) {
    for (const char* key : {"parent_id_1", "parent_id_2"}) {
      const i64 id = attempt([&] { return py_int_or_zero(request[key]); }).value_or(0);
      if (id != 0) gone.push_back(id);
    }
  } else {
    std::sort(gone.begin(), gone.end());
  }
  const std::string subject = gone.empty() ? "The saved parents are"
                              : gone.size() == 1
                                  ? fmt::format("Parent {} is", parent_names(bot, gone))
                                  : fmt::format("Parents {} are", parent_names(bot, gone));
  // The backup is read from the retry, not the request, because the retry may have had it replaced
  // by the second pick.
  const i64 backup = attempt([&] { return py_int_or_zero(retry["backup_parent_id"]); }).value_or(0);
  const std::string uses =
      borrowed ? fmt::format(
                     "{} with the borrowed parent ({} as the backup), your best available "
                     "pick",
                     parent_names(bot, {first}), parent_names(bot, {backup}))
               : fmt::format("{} and {}, your best available pair", parent_names(bot, {first}),
                             parent_names(bot, {second}));
  kLog.warn(
      "[IT] {} no longer on this account - this session uses {}. Pick parents on the "
      "account's Training tab to choose them yourself.",
      subject, uses);
}

// Tries other pairs of the account's own veterans in place of the parents that are gone.
ItSetupOutcome parent_repick(BotControl& bot, const SettingsStore& settings,
                             const DynValue& request, const DynValue& preset_name,
                             ItSetupOutcome first) {
  const auto int_of = [&](const char* key) {
    return attempt([&] { return py_int_or_zero(request[key]); });
  };
  const auto trainee = int_of("card_id");
  const auto scenario = int_of("scenario_id");
  // Without a readable trainee and scenario no pair can be chosen, so the first refusal stands. A
  // scenario that reads as 0 goes on and becomes 4 in the request given to the picker.
  if (!trainee || !scenario || *trainee == 0) return first;
  // Either rental member being set means a borrowed parent takes part, so only one of the
  // account's own parents is placed beside it.
  const bool borrowed = int_of("rental_trained_chara_id").value_or(0) != 0 ||
                        int_of("rental_viewer_id").value_or(0) != 0;
  std::vector<i64> missing = missing_ids(first.refused_reply);
  // Handed to the picker on each round so that it can leave out the pairs already used.
  std::vector<roster::UnorderedPair> tried;
  career::RunCareerRequest asked = career::run_request_from_json(request);
  asked.scenario_id = *scenario != 0 ? *scenario : 4;
  for (int attempt_number = 0; attempt_number < kParentRepicks; ++attempt_number) {
    std::optional<std::pair<i64, i64>> pick;
    try {
      pick = career::parent_pair_replace(bot.context, asked, tried);
    } catch (const Error& error) {
      kConsole.info("[IT] Parent auto-pick failed: {}", error.message());
      // The picker's error is only logged; the caller still gets the refusal that explains why the
      // saved parents were turned down.
      return first;
    }
    if (!pick) return first;
    const auto [p1, p2] = *pick;
    const auto is_missing = [&](i64 id) {
      return std::find(missing.begin(), missing.end(), id) != missing.end();
    };
    // A usable pair has two different positive ids, neither known to be gone. Anything else ends
    // the retries at once.
    if (p1 == p2 || p1 <= 0 || p2 <= 0 || is_missing(p1) || is_missing(p2)) return first;
    const roster::UnorderedPair pair(p1, p2);
    if (std::find(tried.begin(), tried.end(), pair) == tried.end()) tried.push_back(pair);
    // Each round starts from the original request, so a backup changed for an earlier pair does
    // not carry over.
    DynValue retry = request;
    const i64 backup = int_of("backup_parent_id").value_or(0);
    retry.set("parent_id_1", p1);
    if (borrowed) {
      // The first pick stands beside the borrowed parent and the second serves only as a reserve.
      // With the pick 3 and 8, a saved backup of 5 stays unless it is gone; a backup of 0 or 3
      // becomes 8.
      retry.set("parent_id_2", 0);
      if (backup == 0 || is_missing(backup) || backup == p1) retry.set("backup_parent_id", p2);
    } else {
      retry.set("parent_id_2", p2);
      // The backup can't also be one of the parents. With the pick 3 and 8, a backup of 8 is
      // cleared to 0, while 5 stays unless it is gone.
      if (is_missing(backup) || backup == p1 || backup == p2) retry.set("backup_parent_id", 0);
    }
    ItSetupOutcome second =
        it_setup_from_saved(bot, settings, retry, preset_name, true, std::string());
    // A failure or a finished setup ends the loop with the new result. A refusal or an empty
    // result moves on to the next pair.
    if (second.kind == Kind::Failed) return second;
    if (second.kind == Kind::Setup) {
      repick_warning(bot, request, retry, missing, borrowed, p1, p2);
      return second;
    }
    // Newly named ids join the known ones, so later picks and backups that contain them are turned
    // down.
    if (is_stale_parent(second)) missing = missing_ids(second.refused_reply, std::move(missing));
  }
  return first;
}

}  // namespace

ItSetupOutcome it_session_build(BotControl& bot, const SettingsStore& settings,
                                const DynValue& preset_name) {
  // One snapshot serves the saved request, the friend and the selection, so a change of settings
  // in between can't mix old and new values here.
  const SettingsSnapshot snapshot = settings.snapshot();
  DynValue saved;
  DynValue friend_card;
  try {
    saved = DynValue(py_dict_or_empty((*snapshot)["last_run_request"], "get"));
    const DynValue selection = DynValue(py_dict_or_empty((*snapshot)["selection"], "get"));
    friend_card = DynValue(py_dict_or_empty(selection["friend"], "get"));
  } catch (const Error& error) {
    return failed(error);
  }
  const std::optional<DynValue> tab = career::it_start_prepare((*snapshot)["selection"]);
  DynValue request;
  if (tab) {
    request = *tab;
  } else if (saved["card_id"].truthy()) {
    request = saved;
    // The friend selected now replaces the one from the last run. Viewer and card are set together
    // because they name one loan.
    if (friend_card["support_card_id"].truthy()) {
      try {
        request.set("friend_viewer_id", py_int_or_zero(friend_card["viewer_id"]));
        request.set("friend_card_id", py_int_or_zero(friend_card["support_card_id"]));
      } catch (const Error& error) {
        return failed(error);
      }
    }
  } else {
    return refused(
        "Nothing to build a session from yet: on the account's Training tab pick a trainee, a "
        "5-card deck and two parents (a friend card helps too). Independent Training starts from "
        "that selection \u2014 no career run needed.");
  }
  const i64 last = attempt([&] { return py_int_or_zero(saved["card_id"]); }).value_or(0);
  // Unset, empty and filled mean different things to it_setup_from_saved. With tab trainee 12 and
  // last trainee 15 the line names both; with 12 and 12 it is empty and nothing is printed; with
  // no last trainee it stays unset, and the default announcement appears for a tab selection.
  std::optional<std::string> line;
  if (tab && last != 0) {
    const i64 chosen = attempt([&] { return py_int_or_zero((*tab)["card_id"]); }).value_or(0);
    line = chosen == last
               ? std::string()
               : fmt::format(
                     "[IT] Building the session from the account's Training tab selection "
                     "(trainee {}, deck {}), not the last Algorithmic career's trainee "
                     "({}).",
                     py_str((*tab)["card_id"]), py_str((*tab)["deck_id"]), last);
  }
  try {
    ItSetupOutcome first =
        it_setup_from_saved(bot, settings, request, preset_name, tab.has_value(), line);
    // Every outcome but a stale parent is final. The first refusal moves into the repick, which
    // hands it back if no other pair works.
    if (!is_stale_parent(first)) return first;
    return parent_repick(bot, settings, request, preset_name, std::move(first));
  } catch (const Error& error) {
    return failed(error);
  }
}

}  // namespace velmor::control
