/*
 * Deletes the open career in a fixed order: refuse beside other work, stop a paused run, find the
 * turn and scenario, send the request, then reload the account to see whether the career is gone.
 * The home card held by the deletion is the shared state: it starts as the dashboard's record,
 * each reload replaces it, and both the checks and the error texts read it. A game error leaves as
 * an Error with an explained text, whereas an open race or a career still present is answered as a
 * failure object.
 */
#include "control/run/career_delete.h"

#include "career/start/account_view.h"
#include "career/start/career_clock.h"
#include "control/bot_control.h"
#include "control/run/account_reload.h"
#include "control/run/run_steering.h"
#include "core/log/log.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "game/api/error_help.h"
#include "game/api/result_codes.h"

namespace velmor::control {
namespace {

constexpr double kStopWaitSeconds = 4;
constexpr int kDeleteAttempts = 3;
constexpr double kRetrySeconds = 1.5;
// What the game's codes mean to a delete: a race is still open, or there is no career to delete.
constexpr i64 kMidRaceCode = game::result_code::kWrongState;
constexpr i64 kNoCareerCode = game::result_code::kOwnerNotFollowed;

void refuse_beside_other_work(BotControl& bot) {
  if (!bot.context.accounts.game.client.session_is_signed_in()) throw game::not_logged_in();
  if (bot.work.is_registered(WorkKind::Dailies)) {
    throw runtime_error("Stop dailies before deleting the career.");
  }
  const WorkStatus work = bot.work.work_registry_status();
  if (work.other_start_holder) {
    throw runtime_error("A career is starting right now - wait for it, then delete.");
  }
  if (work.independent_training) {
    throw runtime_error("Stop Independent Training before deleting the career.");
  }
}

// A run that is neither parked nor asked to pause is refused rather than stopped. For a paused one
// the wait is at most 4 seconds, and the delete goes no further while the runner still lives.
void stop_paused_run(BotControl& bot) {
  if (!bot.run_active()) return;
  const career::RunFlags flags = bot.run_state.flags();
  if (!flags.parked && !flags.pause_requested) {
    throw runtime_error("Pause or stop the career first, then delete it.");
  }
  if (!run_stop_and_wait(bot, kStopWaitSeconds)) {
    throw runtime_error("Career is still stopping — try Delete again in a moment.");
  }
}

// Either the code or the wording is enough; the text is lowered first, so its case does not
// matter.
bool says_career_is_gone(const Error& error) {
  return game::game_error_code(error) == kNoCareerCode ||
         contains(to_lower(error.message()), "no active career");
}

class CareerDeletion {
 public:
  explicit CareerDeletion(career::StartContext& context)
      : context_(context),
        api_(context.accounts.game.client),
        home_(context.accounts.dashboard.account_record_snapshot()) {}

  DynValue run(i64 given_turn) {
    if (!is_active()) reload();
    // The reload may still show no career. With a given turn of 0 that ends here; with a given
    // turn of 30 the request is sent for turn 30 all the same, and the game decides.
    if (!is_active() && given_turn == 0) throw runtime_error("No active career");
    const i64 turn = given_turn != 0 ? given_turn : py_int_or(career()["turn"], 1);
    select_scenario();
    return send_delete(turn) ? career_delete_verify() : mid_race_refusal(turn);
  }

  std::string explain(const Error& error) const {
    std::string text = game::api_error_explain(error.message());
    if (career()["is_idle"].truthy()) {
      text +=
          " This career is an Independent Training session. The game will not let it be deleted "
          "while the session is still running - wait for it to finish (or collect it from the "
          "Independent Training page), then delete.";
    }
    return text;
  }

 private:
  const DynValue& career() const { return home_["career"]; }
  bool is_active() const { return career()["active"].truthy(); }
  i64 scenario_id() const { return quiet_int(career()["scenario_id"]); }
  void reload() { home_ = home_reload(context_).snapshot; }

  void select_scenario() {
    try {
      // A failed reload is only logged, because the delete can be tried without the scenario; an
      // id still 0 afterwards skips the selection.
      if (scenario_id() == 0) reload();
    } catch (const Error& error) {
      log_print("[!] Could not read the career's scenario: {}", error.message());
    }
    if (scenario_id() != 0) api_.scenario_select(scenario_id());
  }

  // False when the game refuses because a race is open.
  bool send_delete(i64 turn) {
    // Three requests at most, with 1.5 seconds after the first and second failure, so 3 seconds of
    // waiting in all. The third failure is rethrown.
    for (int attempt = 1;; ++attempt) {
      try {
        api_.career_delete_request(turn);
        return true;
      } catch (const Error& error) {
        // An earlier attempt may have reached the game although its answer was lost, so a missing
        // career counts as deleted.
        if (says_career_is_gone(error)) return true;
        if (game::game_error_code(error) == kMidRaceCode) return false;
        if (attempt == kDeleteAttempts) throw;
        log_print("[*] Delete career attempt {}/{} failed ({}); retrying...", attempt,
                  kDeleteAttempts, error.message());
      }
      context_.clock.sleep(kRetrySeconds);
    }
  }

  DynValue mid_race_refusal(i64 turn) const {
    const i64 state = py_int_or_zero(career()["playing_state"]);
    const std::string detail = fmt::format(
        "The game refused to delete this career (code 102). This normally means the career is "
        "stuck inside a race that was never resolved - the game will not finish a career while a "
        "race is still open. The career is sitting on turn {}{}. Open Umamusume, play or quit that "
        "race by hand, then press Delete Career again - it will work once the race is closed. Your "
        "career is not damaged and nothing has been lost.",
        turn, state != 0 ? fmt::format(" / playing state {}", state) : "");
    return DynObject{{"success", false},
                     {"detail", detail},
                     {"code", kMidRaceCode},
                     {"reason", "refused_finish_mid_race"},
                     {"turn", turn}};
  }

  // The game's word is taken only when it cannot be checked.
  DynValue career_delete_verify() {
    try {
      reload();
    } catch (const Error& error) {
      log_print("[!] Delete verification reload failed: {}", error.message());
      // The old card would still show the career as active and turn an accepted delete into a
      // failure. With null here, is_active() is false and the answer is a success.
      home_.set("career", nullptr);
    }
    if (!home_.is_object()) throw py_attribute_error(home_, "get");
    // Stored before the check, so the dashboard gets the fresh card whichever answer follows.
    career::home_snapshot_store(context_, home_, /*mirror=*/true);
    if (is_active()) {
      return DynObject{
          {"success", false},
          {"detail", "The server still reports an active career — try Delete again in a moment."}};
    }
    career::career_clock_reset(context_.settings);
    return DynObject{{"success", true}, {"account", home_}};
  }

  career::StartContext& context_;
  game::LiveAccountApi api_;
  DynValue home_;
};

}  // namespace

DynValue career_delete(BotControl& bot, i64 current_turn) {
  refuse_beside_other_work(bot);
  stop_paused_run(bot);
  // Built outside the try block, because the handler needs its home card to explain the error.
  CareerDeletion deletion(bot.context);
  try {
    return deletion.run(current_turn);
  } catch (const Error& error) {
    throw runtime_error(deletion.explain(error));
  }
}

}  // namespace velmor::control
