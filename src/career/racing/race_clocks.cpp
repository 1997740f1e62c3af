/*
 * Decides after a lost race whether a continue is spent to run it again, and goes on until a rule
 * says stop. race_clock_decide sorts out wins and unreadable results, and a ClockDecision then
 * applies the rules of policy and scenario once before its loop. In the loop continue_available
 * checks that the next continue can be paid and rerun carries it out, replacing run_ with the new
 * result. The caller gets the last completed run.
 */
#include "career/racing/race_clocks.h"

#include "career/races/goal_race.h"
#include "career/racing/clock_purchase.h"
#include "career/racing/continues.h"
#include "career/racing/race_replay.h"
#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/turn/step_recovery.h"
#include "core/value/value.h"
#include "data/routes/career_route.h"
#include "game/api/career_api.h"
#include "game/api/game_error.h"

namespace velmor::career {
namespace {

constexpr i64 kMaxDeclinedContinues = 2;
// From here on Grand Masters lets any race be run again.
constexpr i64 kGrandMastersFinalTurn = 78;

// The place that a Grand Masters goal race asks for; 0 when running it is enough.
std::optional<i64> goal_place_for_turn(const CareerRunner& runner, const DynValue& state,
                                       i64 turn) {
  const DynValue route = data::career_route_for_card(*runner.career.races.state.tables,
                                                     reply_chara_info(state)["card_id"],
                                                     scenario_number(ScenarioKind::GrandMasters));
  // A turn without a mandatory goal gives no value, which differs from 0: accept_met_goal takes 0
  // as met by any rank and no value as not met.
  for (const DynValue& goal : route["mandatory"].items()) {
    if (goal["turn"].as_int() == turn) return goal["place"].as_int();
  }
  return std::nullopt;
}

// The clocks of one lost race.
class ClockDecision {
 public:
  ClockDecision(CareerRunner& runner, const DynValue& state_before, const RaceTarget& race,
                RaceRun run)
      : runner_(runner),
        memory_(runner.career.racing.clocks),
        state_before_(state_before),
        race_(race),
        run_(std::move(run)),
        scenario_(scenario_kind_of(runner.api.scenario_id())),
        counters_(clock_counters_read(runner, state_before)),
        is_goal_(race.program_id != 0 &&
                 race.program_id ==
                     mandatory_race_for_turn(runner.career.races.state, state_before["data"])) {}

  RaceRun decide(const DynValue& options) && {
    bool retry = clock_retry_check(options) && goddess_goal_gate();
    while (retry && worth_another_run()) {
      // The order matters: a continue must be payable before it is spent, and the new rank must be
      // readable before it is held against the goal. The first false ends the loop with run_ as it
      // stands.
      retry = continue_available() && rerun() && run_.rank < kUnreadableRank &&
              !accept_met_goal("the re-run");
    }
    return std::move(run_);
  }

 private:
  void note(std::string_view text) { turn_detail_log(runner_, "race_clock", race_.turn, text); }

  // Tells why the rank stands, and answers false.
  bool accept(std::string_view reason) {
    note(fmt::format("rank {} accepted - {}", run_.rank, reason));
    return false;
  }

  bool clock_retry_check(const DynValue& options) {
    const bool burn_clocks = runner_.run_state.lock()->burn_clocks.truthy();
    // One of three things opens the way: burn_clocks, the race's own retry option, or being the
    // career goal, which needs no tick.
    if (!burn_clocks && !py_dict_get(options, "retry").truthy() && !is_goal_) {
      return accept("no retry: this race is not ticked for retry and 'burn clocks' is off");
    }
    if (counters_.policy == ClockPolicy::Never) return accept("clock policy is 'never use clocks'");

    bool retry = true;
    if (!is_goal_ && scenario_ == ScenarioKind::GrandLive) {
      // Sets the answer but does not return, so the note about missing clocks further down can
      // still be written.
      retry = accept("Grand Live only lets a clock re-run a career-goal race");
    } else if (!is_goal_ && memory_.declined_continues >= kMaxDeclinedContinues) {
      note("skipping the clock retry — the server has declined the last 2 continues this career");
      return false;
    }
    // This adds a note and leaves the answer alone; if retry is still true, continue_available
    // ends the loop later.
    if (!counters_.any_left() && counters_.policy != ClockPolicy::Buy) {
      accept("no clocks left (buying is off)");
    }
    return retry;
  }

  bool goddess_goal_gate() {
    // From turn 78 on goal_place_ stays empty, so accept_met_goal does not stop re-runs there
    // either.
    if (scenario_ != ScenarioKind::GrandMasters || race_.turn >= kGrandMastersFinalTurn) {
      return true;
    }
    if (!is_goal_) {
      return accept(
          "a voluntary race: Grand Masters only lets a clock re-run a missed career goal");
    }
    goal_place_ = goal_place_for_turn(runner_, state_before_, race_.turn);
    return !accept_met_goal("it");
  }

  // Whether the rank meets a Grand Masters goal, and so has to stand.
  bool accept_met_goal(std::string_view which_run) {
    // Goal 3 and rank 5 give false, so the race may be run again; rank 2 meets the goal and has to
    // stand. A goal of 0 is met by any rank.
    if (!goal_place_ || (*goal_place_ > 0 && run_.rank > *goal_place_)) return false;
    const std::string met = *goal_place_ > 0
                                ? fmt::format("{} meets the goal (top {})", which_run, *goal_place_)
                                : "this goal race has no placing goal (running it is enough)";
    accept(met + ", and Grand Masters only lets a clock re-run a missed goal");
    return true;
  }

  bool worth_another_run() const {
    return run_.rank > 1 && counters_.reruns < counters_.rerun_limit &&
           !runner_.run_state.stop_requested();
  }

  bool continue_available() {
    if (memory_.clocks_off) {
      return accept("clocks are off for this career (an earlier clock call was refused)");
    }
    if (!counters_.any_left()) {
      if (counters_.policy == ClockPolicy::Buy) return accept("no continues left this career");
      // Under this policy the gate buys nothing; it only says so.
      clock_buy_gate(runner_, race_.turn);
      return false;
    }
    // This may buy a clock: continue_affordable turns to clock_buy_gate when no free continue is
    // left and the clock count is 0.
    return continue_affordable(runner_, counters_, race_.turn) ||
           accept("no alarm clock on hand (the game refuses a continue without one)");
  }

  bool rerun() {
    note(fmt::format("rank {}, using clock ({} left, type {})...", run_.rank,
                     counters_.continues + counters_.free_continues, counters_.next_type()));
    try {
      // run_ changes after the whole re-run has returned. If a step throws, the former reply and
      // rank stay, and false ends the loop.
      run_ = rank_retry_run();
      return true;
    } catch (const Error& error) {
      if (is_user_stop(error)) throw;
      clock_failure_note(error);
      return false;
    }
  }

  RaceRun rank_retry_run() {
    // next_type has to be read for the request before continue_spent changes the counters: with 1
    // free continue left, the type is 1 now and 2 for the next one.
    DynValue granted = runner_.api.race_continue(race_.turn, counters_.next_type());
    continue_spent(runner_, counters_, py_dict_get(granted, "data"));
    settle_race_events(runner_, race_, std::move(granted));
    rerun_pause(runner_);

    DynValue start = runner_.api.race_start(kShortRace, race_.turn);
    const i64 rank = race_start_read(start);
    turn_detail_log(runner_, "race_rank_retry", race_.turn,
                    fmt::format("rank {} after clock", rank));
    // Counted after the start has been answered, so a re-run that breaks off earlier does not use
    // up the limit.
    ++counters_.reruns;
    memory_.declined_continues = 0;
    return {.reply = std::move(start), .rank = rank};
  }

  void clock_failure_note(const Error& error) {
    std::string text = error.what();
    if (career_error_has_code(error, {result_code::kRefused})) {
      if (!is_goal_) ++memory_.declined_continues;
      text = fmt::format("clock not usable for this result (server declined) - accepting rank {}",
                         run_.rank);
    }
    turn_detail_log(runner_, "race_clock_failed", race_.turn, text);
    if (game::game_error_code(error)) memory_.clocks_off = true;
  }

  CareerRunner& runner_;
  // A reference to the career's memory, so what one race learns holds for the next; counters_ is
  // read afresh for this race.
  ClockMemory& memory_;
  const DynValue& state_before_;
  RaceTarget race_;
  RaceRun run_;
  std::optional<ScenarioKind> scenario_;
  ClockCounters counters_;
  // False for program_id 0, so a race without a known program is not taken for the goal.
  bool is_goal_;
  std::optional<i64> goal_place_;  // only in Grand Masters
};

}  // namespace

RaceRun race_clock_decide(CareerRunner& runner, const DynValue& state_before,
                          const DynValue& options, const RaceTarget& race, RaceRun run) {
  if (run.rank <= 1) return run;
  if (run.rank >= kUnreadableRank) {
    turn_detail_log(runner, "race_clock", race.turn,
                    "race result unreadable - no clock spent on it");
    return run;
  }
  return ClockDecision(runner, state_before, race, std::move(run)).decide(options);
}

}  // namespace velmor::career
