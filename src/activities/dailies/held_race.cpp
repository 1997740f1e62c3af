/*
 * Finishes or clears a Daily Race that was entered but not completed, in one of two ways.
 * half_entered_race_probe applies an empty item list and takes horses in the reply as a sign that
 * a race is waiting; open_race_finish asks the game to resume and continues from the state it
 * reports. Both then follow the same order: start the race unless its replay is already there,
 * decode the replay, and send the results to get the rank. Failed steps travel back as a HeldRun,
 * not as exceptions.
 */
#include "activities/dailies/held_race.h"

#include <fmt/format.h>

#include "activities/dailies/race_helpers.h"
#include "activities/dailies/race_scenario.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"
#include "game/api/endpoints.h"

namespace velmor::activities {
namespace {

// When the caller gives no running style.
constexpr i64 kFallbackStyle = 4;

DynValue items_apply(ChoreContext& chore, DynArray items) {
  return chore_call_log(chore, kDailyRaceItemsLabel, game::endpoint::kItemEffect,
                        DynObject{{"item_id_array", std::move(items)}});
}

DynValue race_start(ChoreContext& chore, i64 style) {
  return chore_call_log(chore, kDailyRaceStartLabel, game::endpoint::kDailyRaceStart,
                        DynObject{{"running_style", style}, {"is_short", 0}});
}

// Finds the player's own horse by owner id and returns its running style, or 0 when there is no
// viewer id, no matching horse or no readable style. Ids are compared as text, so a number and a
// string with the same digits match.
i64 own_horse_style(ChoreContext& chore, const DynArray& horses) {
  const i64 viewer = chore.client->viewer_id();
  if (viewer == 0) return 0;
  const std::string own = std::to_string(viewer);
  for (const DynValue& horse : horses) {
    if (!horse.is_object()) continue;
    const DynValue& owner = horse["owner_viewer_id"];
    if (owner.truthy() && py_str(owner) == own) {
      return data::py_int_or_zero_opt(horse["running_style"]).value_or(0);
    }
  }
  return 0;
}

// How the steps of a held race went: its rank, or the code of the step that failed (none for
// a failure without a code).
struct HeldRun {
  // When false, `rank` is null and `code` may still be empty, as for a replay that can't be read.
  bool finished = false;
  DynValue rank;
  std::optional<i64> code;
};

// The one place where a failed decode or a refused result turns into a HeldRun; callers needn't
// catch anything.
HeldRun held_race_report(ChoreContext& chore, const DynValue& scenario, const DynValue& horses) {
  try {
    return {true, race_replay_report(chore, scenario, horses), std::nullopt};
  } catch (const RaceScenarioError&) {
    return {};
  } catch (const game::GameApiError& error) {
    return {false, DynValue(), failure_code(error)};
  }
}

HeldRun held_race_run(ChoreContext& chore, const DynValue& horses, i64 style) {
  DynValue start;
  try {
    start = race_start(chore, style);
  } catch (const game::GameApiError& error) {
    return {false, DynValue(), failure_code(error)};
  }
  const DynObject data = reply_data_object(start).members();
  // A start that was accepted but brought no replay leaves nothing to report, so it fails without
  // a code.
  if (!data.contains("race_scenario")) return {};
  return held_race_report(chore, data["race_scenario"], horses);
}

// From the step the game says the race reached.
HeldRun held_race_resume(ChoreContext& chore, const DynObject& data, const DynValue& horses,
                         i64 state, i64 style) {
  // A replay in the resume reply means the race has already been run. Starting it again is skipped
  // and only its result is sent.
  const DynValue& scenario = data["race_scenario"];
  if (scenario.is_string() && !scenario.text().empty()) {
    return held_race_report(chore, scenario, horses);
  }
  // A state of 1 or less: the items were never applied.
  if (state <= 1) {
    try {
      // The empty list uses no items but moves the race past its item step, which comes before the
      // start.
      items_apply(chore, {});
    } catch (const game::GameApiError& error) {
      return {false, DynValue(), failure_code(error)};
    }
  }
  return held_race_run(chore, horses, style != 0 ? style : kFallbackStyle);
}

}  // namespace

DynValue race_replay_report(ChoreContext& chore, const DynValue& scenario, const DynValue& horses) {
  // Decoding comes before the send, so an unreadable replay throws before any result reaches the
  // game.
  DynArray results = race_scenario_decode(scenario, horses.items());
  const DynValue reply = race_result_send_call(chore, std::move(results));
  return reply_data_object(reply).members()["rank"];
}

ProbeOutcome half_entered_race_probe(DailiesRunContext& run, ChoreContext& chore, i64 style) {
  DynObject data;
  try {
    data = reply_data_object(items_apply(chore, {})).members();
  } catch (const game::GameApiError& error) {
    const std::optional<i64> code = failure_code(error);
    dailies_log(run, "debug",
                fmt::format("Daily Races: half-entered-race probe answered {} (nothing to finish).",
                            optional_code_text(code)));
    // 208 is tested first and gives Busy; a lost answer gives NoAnswer, as the race's state is
    // then unknown. Other refusals mean there is nothing to finish.
    const ProbeHint hint = code == 208          ? ProbeHint::Busy
                           : answer_lost(error) ? ProbeHint::NoAnswer
                                                : ProbeHint::None;
    return {DynValue(), hint};
  }
  const DynValue& horses = data["race_horse_data_array"];
  // The call went through but no race is waiting: a null value with no hint.
  if (!horses.is_array() || horses.items().empty()) return {};
  const i64 own_style = own_horse_style(chore, horses.items());
  // The style already set on the player's horse wins over the caller's, and the fallback of 4
  // applies only when both are 0.
  const i64 race_style = own_style != 0 ? own_style : style != 0 ? style : kFallbackStyle;
  const HeldRun held = held_race_run(chore, horses, race_style);
  if (held.finished) {
    dailies_log(run, "info",
                fmt::format("Daily Races: finished a race left half-entered by an earlier run "
                            "(rank {}) — it consumed no new ticket.",
                            py_str(held.rank)));
    return {DynObject{{"rank", held.rank}}, ProbeHint::None};
  }
  const std::optional<i64> code = held.code;
  dailies_log(
      run, "warning",
      fmt::format("Daily Races: a half-entered race is pending but finishing it was refused "
                  "({}) — open Daily Races once in the game to clear it.",
                  optional_code_text(code)));
  return {DynObject{{"refused", DynValue(code)}}, ProbeHint::None};
}

DynValue open_race_finish(DailiesRunContext& run, ChoreContext& chore, i64 style,
                          bool abandon_if_stuck) {
  DynObject data;
  try {
    data = reply_data_object(
               chore_call_log(chore, kDailyRaceResumeLabel, game::endpoint::kDailyRaceResume))
               .members();
  } catch (const game::GameApiError& error) {
    // Without abandon_if_stuck, a failed resume gives null and leaves the game's state as it is.
    if (!abandon_if_stuck) return DynValue();
    dailies_log(run, "debug",
                fmt::format("Daily Races: resuming the open run answered {}.",
                            optional_code_text(failure_code(error))));
    return open_race_abandon(run, chore);
  }
  const DynValue& horses = data["race_horse_data_array"];
  // A resume without horses gives nothing to race with, so the flag decides between abandoning and
  // null, as for a failed call.
  if (!horses.is_array() || horses.items().empty()) {
    return abandon_if_stuck ? open_race_abandon(run, chore) : DynValue();
  }
  const i64 state = data::py_int_or_zero_opt(data["state"]).value_or(0);

  const HeldRun held = held_race_resume(chore, data, horses, state, style);
  if (held.finished) {
    dailies_log(run, "info",
                fmt::format("Daily Races: finished a race the game still held open (state {}, "
                            "rank {}) - it consumed no new ticket.",
                            state, py_str(held.rank)));
    return DynObject{{"rank", held.rank}};
  }
  const std::optional<i64> code = held.code;
  dailies_log(run, "debug",
              fmt::format("Daily Races: finishing the open run (state {}) was refused ({}).", state,
                          optional_code_text(code)));
  // Horses were there but the race could not be finished. It is abandoned here whatever
  // abandon_if_stuck says; the flag only governs the two earlier exits.
  return open_race_abandon(run, chore);
}

}  // namespace velmor::activities
