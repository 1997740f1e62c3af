/*
 * Puts into words why a race is run and what it may cost her mood. Both entry points first look
 * for the advisor's pick that belongs to the decision, and the streak is considered only when that
 * pick was a free choice. race_reason_lines hands back sentences for the caller, while
 * race_streak_warning writes to the log, at most once in a row for the same turn.
 */
#include "career/history/race_reasons.h"

#include "career/races/race_lookups.h"
#include "career/records/career_numbers.h"
#include "career/runner/career_state.h"
#include "career/runner/runner_log.h"
#include "core/ranges.h"
#include "core/text/ordinal.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr i64 kCostlyStreak = 3;
constexpr std::string_view kStreakCost =
    "The game lowers mood from the 3rd race in a row, and from the 4th it can also take 10 from "
    "three stats.";

// The race advisor's note on the race of this decision; null when its last one is of another race.
const DynValue& advisor_pick_of(const CareerState& career, const StrategyStep& decision) {
  const DynValue& pick = career.races.state.last_race_decision;
  const i64 program_id = quiet_int(decision.args["program_id"]);
  // Both program and turn must agree, since the last pick may be left over from an earlier turn. A
  // decision without a program reads as 0 and never matches, not even a pick that has none.
  const bool matches = program_id != 0 && pick["program_id"] == program_id &&
                       pick["turn"] == quiet_int(decision.args["current_turn"]);
  return matches ? pick : DynValue::null();
}

// As opposed to a race that the game leaves no way around.
bool is_own_choice(const DynValue& pick) {
  // A "goal_race", an "only_race" or a missing pick is not in this list, so such races get neither
  // a mood line nor a warning.
  return is_one_of(pick["why"].text(), "scheduled", "fan_goal", "maiden", "low_fans");
}

i64 place_in_streak(CareerState& career, const DynValue& state, const DynValue& pick) {
  // The 1 is the race now being decided: two race turns counted before it make this the third,
  // which is already kCostlyStreak.
  return consecutive_race_turns(career.races.state, state["data"], py_int(pick["turn"])) + 1;
}

std::string fan_goal_line(const DynValue& goal) {
  return fmt::format("Fan-goal protection: {} needs {} fans by turn {}; she has {}.",
                     py_str_or(goal.get("race"), "a career goal"),
                     with_thousands(py_int_or_zero(goal["required"])), goal["deadline"],
                     with_thousands(py_int_or_zero(goal["current"])));
}

// The advisor's reason comes before the kind of step, so the sentence on a race in progress
// appears only when no reason matched. An empty answer means there is nothing to say, and
// race_reason_lines drops it.
std::string why_line(const DynValue& pick, StepAction action) {
  const std::string& why = pick["why"].text();
  if (why == "goal_race") return "A career goal race - the game allows only this race this turn.";
  if (why == "only_race") return "Racing is the only thing the game allows this turn.";
  if (why == "fan_goal") return fan_goal_line(pick["goal"]);
  if (why == "maiden") {
    return "She still needs a maiden win, and the game refuses every other race until she has one.";
  }
  if (why == "low_fans") {
    return fmt::format("She has only {} fans, so an open race was entered to build them.",
                       with_thousands(py_int_or_zero(pick["fans"])));
  }
  if (why == "scheduled") {
    return fmt::format("On this preset's race schedule for turn {}.", pick["turn"]);
  }
  if (action == StepAction::RaceProgress)
    return "Finishing a race the game already had in progress.";
  return {};
}

std::string energy_line(const DynValue& stats) {
  const std::string_view mood = motivation_name(py_int_or_zero(stats["motivation"]));
  // Without a known mood the sentence ends after the energy: an hp of 45 out of 100 gives "Energy
  // 45/100."
  return fmt::format("Energy {}/{}{}{}.", py_int_or_zero(stats["hp"]),
                     py_int_or(stats["max_hp"], kDefaultMaxEnergy), mood.empty() ? "" : ", mood ",
                     mood);
}

std::string mood_risk_line(i64 streak, const DynValue& stats) {
  // A costly streak is named first and hides the remark on empty energy. Below the third race in a
  // row that remark comes only at 0 energy or less; otherwise there is no line.
  if (streak >= kCostlyStreak) {
    return fmt::format("Her {} race in a row. {}", ordinal_text(streak), kStreakCost);
  }
  if (py_int_or_zero(stats["hp"]) > 0) return {};
  return "She has no energy left - the game can lower her mood for racing on empty even without a "
         "streak.";
}

}  // namespace

std::vector<std::string> race_reason_lines(CareerState& career, const DynValue& state,
                                           const StrategyStep& decision, const DynValue& stats) {
  // The sentences are an extra to the decision, so an Error on the way costs only them: the caller
  // gets an empty list and the log a debug line.
  try {
    const DynValue& pick = advisor_pick_of(career, decision);
    std::vector<std::string> lines{why_line(pick, decision.action), energy_line(stats)};
    if (is_own_choice(pick)) {
      lines.push_back(mood_risk_line(place_in_streak(career, state, pick), stats));
    }
    // The helpers answer with an empty string when they have nothing to say. The rest keep their
    // order: reason, energy, mood risk.
    std::erase(lines, "");
    return lines;
  } catch (const Error& error) {
    kRunnerLog.debug("race reasoning unavailable: {}", error.what());
    return {};
  }
}

void race_streak_warning(CareerState& career, const DynValue& state, const StrategyStep& decision) {
  const DynValue& pick = advisor_pick_of(career, decision);
  if (!is_own_choice(pick)) return;

  const i64 turn = py_int(pick["turn"]);
  const i64 streak = place_in_streak(career, state, pick);
  // The second race in a row passes silently and the third is the first to warn. The same decision
  // may come by again within its turn, so the turn is remembered to keep the warning from being
  // repeated.
  if (streak < kCostlyStreak || career.dispatch.race_streak_warned_turn == turn) return;

  career.dispatch.race_streak_warned_turn = turn;
  kRunnerLog.warn("{} is her {} race in a row. {}",
                  race_name_text(career.races.state.race_map(), py_int(pick["program_id"])),
                  ordinal_text(streak), kStreakCost);
}

}  // namespace velmor::career
