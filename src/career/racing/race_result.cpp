/*
 * Closes a race in the order the game expects: end, reward where the scenario has one at this
 * point, then the way out. Each request may find its step done already, and unless_done turns that
 * error into an empty answer, for which the caller's fallback steps in. Other errors pass through.
 * RaceOutcomeNote spans the whole course, comparing the clock count before and after to file what
 * the race cost.
 */
#include "career/racing/race_result.h"

#include "career/races/race_statistics.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "core/value/value.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

// What `work` answers; nothing when the game had the step behind it already.
template <class Work>
std::optional<DynValue> unless_done(CareerRunner& runner, std::string_view step, i64 turn,
                                    Work work) {
  // An empty answer means "done before", not failure, so callers must test for it before they use
  // the reply.
  try {
    return work();
  } catch (const Error& error) {
    if (!is_already_done(error)) throw;
    race_step_reconciled(runner, step, turn);
    return std::nullopt;
  }
}

}  // namespace

RaceOutcomeNote::RaceOutcomeNote(CareerRunner& runner, const RaceTarget& race, i64 first_rank)
    : runner_(runner),
      race_(race),
      first_rank_(first_rank),
      clocks_before_(runner.run_state.count("clocks_used")) {}

void RaceOutcomeNote::record(const DynValue& final_rank, const DynValue& state_before) const {
  // The counter runs over the whole career run, so the difference is what this race used: 4 at the
  // start and 6 now make 2.
  const i64 clocks_used = runner_.run_state.count("clocks_used") - clocks_before_;
  const bool burn_clocks = runner_.run_state.lock()->burn_clocks.truthy();
  race_outcome_record(runner_.career.races.intelligence.statistics(), race_map_of(runner_),
                      {.program_id = race_.program_id,
                       .final_rank = final_rank,
                       .initial_rank = first_rank_,
                       .clocks_used = clocks_used,
                       .turn = race_.turn,
                       .burn_clocks = burn_clocks},
                      runner_.career.settings, state_before, runner_.clock.now());
}

DynValue race_result_report(CareerRunner& runner, const RaceTarget& race, const DynValue& reply,
                            RaceOrigin origin) {
  const DynValue& reward = py_dict_get(reply, "data").get("race_reward_info");
  // The "?" is passed on as the rank, while the captured event below holds 0 in that case.
  const DynValue rank = reward.contains("result_rank") ? reward["result_rank"] : DynValue("?");
  const bool resumed = origin == RaceOrigin::Resumed;
  turn_detail_log(runner, "race_end", race.turn,
                  resumed ? fmt::format("resume (Rank {})", rank) : fmt::format("Rank {}", rank));
  kRunnerLog.info("[RACE RESULT] Finished race with Rank: {}", rank);
  // Capturing the event is a side matter, so its failure must not break off a race that has
  // already ended.
  attempt([&] {
    DynObject result{{"turn", race.turn},
                     {"rank", py_int_or_zero(reward["result_rank"])},
                     {"fans_gained", py_int_or_zero(reward["gained_fans"])}};
    // A resumed race is captured without its program id; the rest of the event is the same.
    if (!resumed) result.set("program_id", race.program_id);
    capture_event(runner, "race_result", {}, std::move(result));
  });
  return rank;
}

void race_step_reconciled(CareerRunner& runner, std::string_view step, i64 turn) {
  turn_detail_log(runner, fmt::format("{}_reconciled", step), turn, "server already done (102)");
}

DynValue race_result_read(CareerRunner& runner, const RaceTarget& race, i64 fallback_rank) {
  const auto reply =
      unless_done(runner, "race_end", race.turn, [&] { return runner.api.race_end(race.turn); });
  // Answers before the reward and the maiden flag, so neither is touched when the race had been
  // ended earlier.
  if (!reply) return fallback_rank;

  DynValue rank = race_result_report(runner, race, *reply, RaceOrigin::Entered);
  if (scenario_name_of(runner.api.scenario_id()).reward_after_result) {
    // Settling the events sits under the same guard as the request, so an "already done" from
    // either is noted and the rank is still answered.
    unless_done(runner, "race_reward", race.turn, [&] {
      return settle_race_events(runner, race, runner.api.race_reward(race.turn));
    });
  }
  maiden_flag_update(runner.career.races.state, rank, race.turn);
  return rank;
}

DynValue race_out_reconcile(CareerRunner& runner, const RaceTarget& race, DynValue fallback) {
  auto reply =
      unless_done(runner, "race_out", race.turn, [&] { return runner.api.race_out(race.turn); });
  if (!reply) return fallback;
  // Guarded apart from the request: if the events prove to be settled already, the reply of
  // race_out is still at hand and is better than the older `fallback`.
  auto settled = unless_done(runner, "race_out", race.turn,
                             [&] { return settle_race_events(runner, race, *reply); });
  return std::move(settled ? *settled : *reply);
}

}  // namespace velmor::career
