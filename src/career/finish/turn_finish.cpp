#include "career/finish/turn_finish.h"

#include <algorithm>

#include "career/events/event_settling.h"
#include "career/finish/end_reports.h"
#include "career/finish/factor_selection.h"
#include "career/finish/finish_hooks.h"
#include "career/finish/pending_finish.h"
#include "career/finish/spark_reroll.h"
#include "career/purchases/skill_purchase.h"
#include "career/racing/race_target.h"
#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/state/reply_readers.h"
#include "career/turn/step_recovery.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "game/api/career_api.h"
#include "game/api/game_error.h"

namespace velmor::career {
namespace {

constexpr i64 kLastTurn = 78;
constexpr int kEventsAtTheEnd = 50;
// With more points than this left over, the last purchase is tried once more.
constexpr i64 kSkillPointsWorthARetry = 200;

// Whether the failure may only mean that the game has closed the race or the career already.
bool may_be_closed(const Error& error) {
  const auto* refusal = dynamic_cast<const game::GameApiError*>(&error);
  if (!refusal) return !is_user_stop(error);
  return refusal->type() == game::GameApiError::Type::RuntimeError ||
         career_error_has_code(error, {result_code::kWrongState, result_code::kSessionExpired});
}

void note_failed_career(CareerRunner& runner, const DynValue& chara_info, std::string_view reason) {
  if (quiet_int(chara_info["state"]) == kCareerCompleteState) return;
  const bool ended = quiet_int(chara_info["playing_state"]) == playing::kEnded;
  if (!contains(reason, "goal failed") && (!ended || contains(reason, "finished"))) return;
  const std::string text = career_failure_text(runner, chara_info);
  kRunnerLog.warn("{}", text);
  turn_detail_log(runner, "career_failed", quiet_int(chara_info["turn"]), text);
}

void clear_active_race(CareerRunner& runner, DynValue& state, i64 turn) {
  const i64 playing_state = py_int_or_zero(reply_chara_info(state).get("playing_state"));
  if (!state["data"]["race_start_info"].truthy() || !playing::is_race(playing_state)) return;
  turn_detail_log(runner, "race_out", turn, "clearing active race");
  try {
    state = runner.api.race_out(turn);
  } catch (const Error& error) {
    if (!may_be_closed(error)) throw;
    turn_detail_log(runner, "race_out_reconciled", turn,
                    fmt::format("graceful exit: {}", error.what()));
  }
}

// The last events may still give skill points. Answers the trainee as she ends the career.
DynValue spend_late_skill_points(CareerRunner& runner, DynValue& state) {
  DynValue chara_info = reply_chara_info(state);
  if (py_int_or_zero(chara_info.get("skill_point")) <= kSkillPointsWorthARetry) return chara_info;
  kRunnerLog.warn("SP still high ({}), retrying final purchase...", chara_info["skill_point"]);
  state = skill_purchase_buy(runner, state, true);
  return py_or(reply_chara_info(state), chara_info);
}

DynValue evaluations_by_target(const DynValue& chara_info) {
  DynObject evaluations;
  for (const DynValue& row : py_items(chara_info["evaluation_info_array"])) {
    if (!py_dict_get(row, "target_id").truthy()) continue;
    evaluations.set(std::to_string(py_int(row["target_id"])), py_int_or_zero(row["evaluation"]));
  }
  return evaluations;
}

// The finish reply shows neither of these.
void keep_final_numbers(FinishMemory& finish, const DynValue& chara_info) {
  finish.final_skill_point = py_int_or_zero(chara_info.get("skill_point"));
  attempt([&] { finish.final_evaluations = evaluations_by_target(chara_info); });
}

void report_completion(RunState& run_state) {
  run_state.update({{"last_action", "finish"}, {"finished", true}});
}

void finish_accepted(CareerRunner& runner, const DynValue& reply, i64 turn) {
  if (reply.get("data").contains("single_mode_finish_common") ||
      post_finish_liveness_check(runner) != LivenessVerdict::Alive) {
    career_finish_handle(runner, reply);
    return report_completion(runner.run_state);
  }
  const std::string text = fmt::format(
      "finish at turn {} returned no finish payload and the career is still active - resuming it",
      turn);
  turn_detail_log(runner, "finish_rejected", turn, text);
  kRunnerLog.warn("{}", text);
  runner.run_state.update({{"last_error", text}, {"finished", false}});
}

// The veteran that the career left, as a finish answer; null when the box cannot be read or holds
// none of the trainee's.
DynValue finish_reply_from_box(CareerRunner& runner, i64 card_id) {
  try {
    return finish_reply_of_box(runner.api.trained_chara_list(), card_id);
  } catch (const Error& error) {
    if (is_user_stop(error)) throw;
    kRunnerLog.warn("the veteran box could not be read after the lost finish answer: {}",
                    error.what());
    return {};
  }
}

i64 newest_veteran_at_start(const CareerRunner& runner) {
  return runner.hooks.newest_veteran_at_start ? runner.hooks.newest_veteran_at_start() : 0;
}

// Every career of one trainee leaves a veteran of the same card: when her newest in the box is an
// earlier career's, there before this one started or recorded already, this career left none, and
// the game has not finished it.
bool left_no_veteran(CareerRunner& runner, const DynValue& reply, i64 turn) {
  const i64 veteran = quiet_int(reply["data"]["single_mode_finish_common"]["trained_chara_id"]);
  const bool earlier = veteran <= newest_veteran_at_start(runner) ||
                       (runner.hooks.veteran_recorded && runner.hooks.veteran_recorded(veteran));
  if (veteran == 0 || !earlier) return false;
  turn_detail_log(runner, "finish_unverified", turn,
                  fmt::format("the trainee's newest veteran ({}) is an earlier career's - not "
                              "counting this one finished",
                              veteran));
  kRunnerLog.warn(
      "The career looked finished, but the veteran box holds nothing new of hers - leaving it to "
      "the resume check instead of reporting a completion.");
  return true;
}

// Finds out what has become of the career. Answers false when the game doesn't tell.
// A finish that the game took and answered with a refusal all the same is counted from the
// veteran it left, as a lost answer is: with its score and fans.
bool reconcile_refused_finish(CareerRunner& runner, const Error& refusal, i64 turn, i64 card_id,
                              LivenessVerdict verdict) {
  if (verdict == LivenessVerdict::Unknown && mid_career_relogin(runner)) {
    verdict = post_finish_liveness_check(runner);
  }
  switch (verdict) {
    case LivenessVerdict::Finished: {
      const DynValue reply = finish_reply_from_box(runner, card_id);
      if (left_no_veteran(runner, reply, turn)) return false;
      turn_detail_log(runner, "finish_reconciled", turn,
                      fmt::format("graceful exit: {}", refusal.what()));
      career_finish_handle(runner, reply);
      report_completion(runner.run_state);
      return true;
    }
    case LivenessVerdict::Alive:
      turn_detail_log(
          runner, "finish_rejected", turn,
          fmt::format("career is still active - not counting it finished ({})", refusal.what()));
      kRunnerLog.warn(
          "finish_career was refused and the career is still active - resuming instead of "
          "reporting a completion.");
      runner.run_state.update(
          {{"last_error", "Career end was misdetected - the career is still active. Resuming it."},
           {"finished", false}});
      return true;
    case LivenessVerdict::Unknown: break;
  }
  turn_detail_log(runner, "finish_unverified", turn,
                  fmt::format("the finish was refused and the career could not be read back - not "
                              "counting it finished ({})",
                              refusal.what()));
  kRunnerLog.warn(
      "finish_career was refused and the career state could not be read back - leaving it to the "
      "resume check instead of reporting a completion.");
  return false;
}

// The finish may have gone through with its answer lost on the way: the career, and the veteran it
// left, tell. Answers false when the game doesn't say.
bool settle_unanswered_finish(CareerRunner& runner, const Error& error, i64 turn, i64 card_id) {
  const LivenessVerdict verdict = post_finish_liveness_check(runner);
  if (verdict != LivenessVerdict::Finished) {
    return reconcile_refused_finish(runner, error, turn, card_id, verdict);
  }
  const DynValue reply = finish_reply_from_box(runner, card_id);
  if (left_no_veteran(runner, reply, turn)) return false;
  turn_detail_log(runner, "finish_reconciled", turn,
                  fmt::format("the finish went through, its answer did not ({})", error.what()));
  career_finish_handle(runner, reply);
  report_completion(runner.run_state);
  return true;
}

// Kept until the career is recorded, so that a stop between the game's finish and the record loses
// nothing: the account's next start finds the veteran the career left and records it then.
void pending_finish_note_save(CareerRunner& runner, i64 card_id, i64 turn) {
  const DynValue status = runner.run_state.lock()->status;
  PendingFinishStore(runner.files.runtime_folder())
      .save(runner.api.viewer_id(),
            pending_finish_note(status,
                                {.card_id = card_id,
                                 .turn = turn,
                                 .newest_veteran_at_start = newest_veteran_at_start(runner)},
                                runner.career.finish));
}

void career_end_factors(CareerRunner& runner, DynValue& state, i64 turn) {
  const i64 card_id = quiet_int(reply_chara_info(state)["card_id"]);
  const DynValue selection = select_factors(runner, reply_chara_info(state), turn);
  const i64 kept_sparks = choose_spark_set(runner, selection, turn);
  pending_finish_note_save(runner, card_id, turn);
  try {
    state = runner.api.finish_career(turn, false, kept_sparks);
  } catch (const Error& error) {
    if (is_network_error(error)) {
      if (!settle_unanswered_finish(runner, error, turn, card_id)) throw;
      return;
    }
    if (!may_be_closed(error) || !reconcile_refused_finish(runner, error, turn, card_id,
                                                           post_finish_liveness_check(runner))) {
      throw;
    }
    return;
  }
  finish_accepted(runner, state, turn);
}

}  // namespace

StepOutcome turn_finish(CareerRunner& runner, TurnContext& turn, const StrategyStep& decision) {
  DynValue& state = turn.career_state;
  const i64 last_turn = py_int_or_zero(py_dict_get(decision.args, "current_turn", kLastTurn));
  note_failed_career(runner, turn.turn_info(), decision.reason);

  state = skill_purchase_buy(runner, state, true);
  clear_active_race(runner, state, last_turn);
  state = pending_events_settle(runner, state, kEventsAtTheEnd);
  keep_final_numbers(runner.career.finish, spend_late_skill_points(runner, state));
  career_end_skill_report(runner, state);

  career_end_factors(runner, state, last_turn);
  return StepOutcome::Stop;
}

}  // namespace velmor::career
