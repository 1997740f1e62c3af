/*
 * Begins a career and, for a full run, hands it to the loop. Both entry points first take the
 * exclusive start claim, then check for other work and for a blocked account, and only then clear
 * an earlier stop. A full run reloads the account and either resumes the career found there or
 * starts one, with a second try after making room in the veteran box. Both branches end in the
 * same handover, which resets the stop, gate and session state before the loop begins.
 */
#include "control/run/run_start.h"

#include "accounts/signin/active_account.h"
#include "career/loop/box_cleanup.h"
#include "career/loop/career_system.h"
#include "career/rotation/rotation_store.h"
#include "career/start/account_view.h"
#include "career/start/career_start.h"
#include "career/start/run_preset.h"
#include "control/bot_control.h"
#include "control/run/account_reload.h"
#include "control/run/borrow_answers.h"
#include "core/log/log.h"
#include "core/settings/setting_values.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "roster/presets/preset_normalize.h"

namespace velmor::control {
namespace {

using career::RunCareerRequest;

// Long enough for the answer's status to show the career running.
constexpr double kLoopSettleSeconds = 0.5;

// A career that is open on the server, and how the dashboard is to show it.
struct OpenCareer {
  DynValue reply;
  career::CareerSummaryView view;
};

// The caller keeps the returned registration in a local, so the claim lasts until its whole start
// has returned or thrown.
WorkRegistration claim_start(BotControl& bot) {
  auto claim = bot.work.work_exclusive_acquire();
  if (!claim) throw runtime_error("A career is already starting - wait for it to finish.");
  return std::move(*claim);
}

void refuse_beside_account_action(const BotControl& bot) {
  if (bot.work.account_action_busy()) throw runtime_error("An account switch is in progress.");
}

void refuse_beside_other_work(const BotControl& bot) {
  if (bot.run_active()) throw runtime_error(std::string(career::kLoopAlreadyActive));
  if (bot.work.is_registered(WorkKind::Dailies)) {
    throw runtime_error("Dailies are running — stop them first");
  }
  if (bot.work.is_registered(WorkKind::IndependentTraining)) {
    throw runtime_error("Independent Training is running — stop it first");
  }
  refuse_beside_account_action(bot);
}

// An expired session is signed in again at once, however recently that was last tried.
void session_check_reset(BotControl& bot) {
  const auto session = bot.context.accounts.game.client.lock();
  // With no time of a last attempt, nothing is left to hold the next sign-in back. The pointer is
  // empty when there is no session, and then there is nothing to reset.
  if (session) session->sign_in.last_heal_attempt_at.reset();
}

std::optional<DynValue> account_block(BotControl& bot) {
  const auto reason = accounts::signed_in_start_block_reason(bot.context.accounts);
  if (!reason) return std::nullopt;
  return DynObject{{"success", false}, {"detail", *reason}, {"needs_attention", true}};
}

DynValue working_preset(const BotControl& bot, const std::string& name) {
  if (name.empty()) throw runtime_error("Preset name is required");
  const auto preset = bot.context.presets.get_cached(name);
  if (!preset) throw runtime_error(fmt::format("preset {} missing", name));
  return roster::preset_normalized_copy(*preset);
}

void remember_request(SettingsStore& settings, const RunCareerRequest& request) {
  // Saved before a trainee is picked or a resumed career is copied in, so the stored request holds
  // the user's own choice, with 0 for a trainee left open.
  settings.set("last_run_request", career::run_request_to_json(request));
  settings.save();
}

// The careers after a resumed one are to be like it, unless the user has chosen a trainee.
void adopt_selection(RunCareerRequest& request, const DynValue& career) {
  // A request with card_id 0 takes over trainee, supports, friend, parents and deck together; one
  // with a trainee keeps all its own values, so the two selections are never mixed. Absent ids
  // become 0, but an absent deck_id becomes 1.
  if (request.card_id != 0 || !career["card_id"].truthy()) return;
  request.card_id = py_int(career["card_id"]);
  request.support_card_ids = json_int_list(career["support_card_ids"]);
  request.friend_viewer_id = py_int_or_zero(career["friend_viewer_id"]);
  request.friend_card_id = py_int_or_zero(career["friend_card_id"]);
  request.parent_id_1 = py_int_or_zero(career["parent_id_1"]);
  request.parent_id_2 = py_int_or_zero(career["parent_id_2"]);
  request.deck_id = py_int_or(career["deck_id"], 1);
}

OpenCareer resume_career(career::StartContext& context, const ReloadedAccount& account,
                         RunCareerRequest& request) {
  game::LiveAccountApi api(context.accounts.game.client);
  // The scenario is selected before the career is loaded; a card without a scenario id falls back
  // to the constant.
  api.scenario_select(
      py_int_or(account.snapshot["career"]["scenario_id"], career::kUnnamedScenarioId));
  DynValue reply = api.load_career();
  DynValue snapshot = career::account_status_read(context, account.data, reply);
  career::home_snapshot_store(context, snapshot, /*mirror=*/true);
  adopt_selection(request, snapshot["career"]);
  // Taken out before the reply is moved into the result on the next line.
  DynValue chara_info = py_or(reply["data"]["chara_info"], DynObject{});
  return {std::move(reply), {std::move(snapshot), std::move(chara_info)}};
}

// Each try gets the request as the user made it: what a start repairs holds for that start alone.
DynValue try_start(career::StartContext& context, RunCareerRequest request) {
  return career::career_start(context, request);
}

DynValue start_making_room(BotControl& bot, const RunCareerRequest& request) {
  DynValue result = try_start(bot.context, request);
  // Only a refusal whose text the cleanup recognises leads to a second try, and only if room was
  // really made. The second result is final, even if the box is reported full again.
  const bool box_is_full =
      !result["success"].truthy() &&
      career::box_cleanup_applies(bot.context, py_str_or_empty(result["detail"]));
  if (box_is_full && career::veteran_box_make_room(bot.careers)) {
    return try_start(bot.context, request);
  }
  return result;
}

void note_refused_start(career::StartContext& context, RunCareerRequest request,
                        const DynValue& result) {
  const std::string detail = py_str_or_empty(result["detail"]);
  if (!detail.empty()) log_print("Could not start the career: {}", detail);
  // A refusal that needs the user is not passed on to the trainee picker. The request here is a
  // copy, so the caller's stays as it was.
  if (context.hooks.looping && !result["needs_attention"].truthy()) {
    context.hooks.looping->pick_after_refusal(request, detail, /*pick_again=*/false);
  }
}

OpenCareer started_career(career::StartContext& context, const DynValue& result) {
  const DynValue& reply = py_getitem(result, "result");
  return {reply, career::active_career_summary(context, reply)};
}

DynObject started_answer(career::CareerSummaryView view) {
  return {{"success", true},
          {"account", std::move(view.account)},
          {"chara_info", std::move(view.chara_info)}};
}

void bot_started_notify(BotControl& bot) {
  bot.session.start();
  bot.careers.session_veterans.store({});
  // Statistics are not worth losing a run for: a failure is logged, and the observer is still
  // told.
  try {
    bot.run_state.session()->store.begin_or_resume(bot.context.clock.now());
  } catch (const Error& error) {
    log_print("session stats not started: {}", error.message());
  }
  if (bot.observers.bot_started) bot.observers.bot_started();
}

DynValue hand_to_loop(BotControl& bot, RunCareerRequest request, DynValue preset,
                      OpenCareer career) {
  // Checked while nothing has been reset yet, so an error thrown here leaves the stop flag, the
  // gate and the session as they were.
  career::preset_deck_check(preset, request, *bot.context.game_data.current());
  // The stop flag and the gate are cleared before the loop starts; a leftover stop would otherwise
  // reach the new run, and a leftover override would let it pass the daily cap.
  bot.context.slot.set_stop(false);
  borrow_gate_clear(bot);
  bot_started_notify(bot);
  bot.careers.career_loop_start(
      std::move(request), std::move(preset), std::move(career.reply),
      std::make_shared<WorkRegistration>(bot.work.work_register(WorkKind::CareerLoop)));
  // The pause comes before both status reads below, so they describe the loop after it has had
  // time to start.
  bot.context.clock.sleep(kLoopSettleSeconds);

  const bool loop_active = bot.careers.loop_active();
  // Only the reply was moved into the loop above, so the view is still whole.
  DynObject answer = started_answer(std::move(career.view));
  answer.set("running", bot.careers.launcher.runner_status_at_now());
  answer.set("loop_active", loop_active);
  return answer;
}

DynValue career_run_body(BotControl& bot, RunCareerRequest request, DynValue preset) {
  career::StartContext& context = bot.context;
  bot.run_state.clear_run_history();
  log_print("Syncing full game state ({}) before starting run loop...", game::endpoint::kLoad.key);
  const ReloadedAccount account = home_reload(context);
  // An open career wins over the request: it is resumed even if the user has chosen another
  // trainee, and no new one is started.
  if (career::active_career_of(account.snapshot).truthy()) {
    OpenCareer career = resume_career(context, account, request);
    return hand_to_loop(bot, std::move(request), std::move(preset), std::move(career));
  }

  career::rotation_retired_notice(context.accounts);
  // The picker may change the request, so it runs before the start, and the accepted card id
  // reported below is the one really used.
  if (context.hooks.looping) context.hooks.looping->pick_next_trainee(request, /*announce=*/true);
  const DynValue result = start_making_room(bot, request);
  if (!result["success"].truthy()) {
    note_refused_start(context, request, result);
    return result;
  }
  if (context.hooks.looping) context.hooks.looping->start_accepted(request.card_id);
  return hand_to_loop(bot, std::move(request), std::move(preset), started_career(context, result));
}

}  // namespace

DynValue career_run(BotControl& bot, RunCareerRequest request) {
  // Taken before the checks, so that no second start can slip in between a check and the start it
  // allows. It is released when this function ends.
  const WorkRegistration claim = claim_start(bot);
  refuse_beside_other_work(bot);
  session_check_reset(bot);
  if (auto block = account_block(bot)) return std::move(*block);

  // Reached only after every refusal above, so a refused press does not lift a stop or pause that
  // is in force.
  bot.careers.clear_stop();
  bot.run_state.resume();
  // Read before the request is remembered: an empty or unknown preset name throws here and never
  // replaces the last saved request.
  DynValue preset = working_preset(bot, request.preset_name);
  request.scenario_id = current_scenario_id(bot.context.settings);
  remember_request(bot.context.settings, request);
  return career_run_body(bot, std::move(request), std::move(preset));
}

DynValue career_start_only(BotControl& bot, RunCareerRequest request) {
  const WorkRegistration claim = claim_start(bot);
  if (bot.work.work_busy_check({.count_it_and_collects = true})) {
    throw runtime_error("Bot is already running");
  }
  refuse_beside_account_action(bot);
  session_check_reset(bot);
  if (auto block = account_block(bot)) return std::move(*block);

  bot.careers.clear_stop();
  // Called directly, without the cleanup and second try of a full run, and the request is not
  // remembered.
  const DynValue result = career::career_start(bot.context, request);
  if (!result["success"].truthy()) return result;
  return started_answer(started_career(bot.context, result).view);
}

}  // namespace velmor::control
