/*
 * Gathers the state of the career run, other work, the account and the settings into the one
 * document that the page polls. What is active is worked out first, and the state words, the
 * progress, the next step and the last error follow from it. Values under a lock are copied or
 * used within a short hold, and the signed-in id is the published one, so the client is not locked
 * here. The sections for a career and for Independent Training are built only while these run.
 */
#include "control/status/status_document.h"

#include <algorithm>

#include "accounts/store/account_view.h"
#include "accounts/store/data_link_state.h"
#include "control/bot_control.h"
#include "control/dailies/dailies_control.h"
#include "control/status/it_status_block.h"
#include "control/status/setup_section.h"
#include "core/value/value.h"

namespace velmor::control {
namespace {

constexpr i64 kCareerTurns = 78;
constexpr size_t kLongestErrorShown = 400;

// The few members of the run's status that are shown; the whole holds every turn's details.
DynValue shown_run_status(const career::RunState& run_state) {
  // Held until the return, so all the members are copied under one lock.
  const auto shared = run_state.lock();
  DynObject shown{{"session_runs_completed", shared->session_runs_completed},
                  {"session_run_limit", shared->session_run_limit}};
  for (const auto* key : {"running", "paused", "turn", "steps", "last_error", "last_action",
                          "stop_view", "scenario_id", "preset"}) {
    shown.set(key, shared->status[key]);
  }
  return shown;
}

// Several of these can be true at once, and state_words decides which one is shown. The paused
// flag only qualifies a career, so any() leaves it out: a paused career still counts as running
// through its own flag.
struct Activity {
  bool dailies;
  bool career;
  bool paused;
  bool independent_training;
  bool loop;

  bool any() const { return dailies || career || independent_training || loop; }
};

// The views point at string literals, so a copy stays valid for as long as the program runs.
struct StateWords {
  std::string_view state;
  std::string_view label;
  std::string_view chore;
};

// The order of the tests is the order of precedence. Dailies that run during a paused career show
// as "Running dailies", and the pause must be tested before the plain career or it would never be
// seen. A paused flag without a career has no effect.
StateWords state_words(const Activity& active) {
  if (active.dailies) return {"dailies", "Running dailies", "Dailies"};
  if (active.career && active.paused) return {"paused", "Paused", "Training"};
  if (active.career) return {"training", "Training", "Training"};
  if (active.independent_training) {
    return {"training", "Independent Training", "Independent Training"};
  }
  if (active.loop) return {"waiting", "Waiting", "Training"};
  return {"stopped", "Stopped", "—"};
}

DynValue career_progress(i64 turn) {
  // Turn 0 stands for no turn known yet and gives no progress at all, rather than a bar at 0
  // percent.
  if (turn == 0) return nullptr;
  // Turn 20 gives 25.64, shown as 26 percent. A turn past the last one, such as 80, would give
  // 103, which is why the result is clamped to 100.
  const i64 percent = py_round_to_int(static_cast<double>(turn) * 100 / kCareerTurns);
  return DynObject{{"label", fmt::format("Turn {} of {}", turn, kCareerTurns)},
                   {"percent", std::clamp<i64>(percent, 0, 100)}};
}

// A cap of 0 in the gate's state means that it holds none, and the configured cap is shown
// instead.
DynObject ui2_borrow_gate_block(const roster::BorrowGateState& gate, const DynValue& settings) {
  return {
      {"awaiting", gate.awaiting},
      {"used", gate.used},
      {"cap", gate.cap != 0 ? gate.cap : roster::borrow_cap_setting(settings["borrow_gate"]).cap}};
}

// The active account stands in only for an unknown id.
accounts::GameAccount saved_account_of(const accounts::GameAccountsDoc& saved,
                                       std::string_view viewer_id) {
  // A known id that is not among the saved accounts yields an empty account. Falling back to the
  // active one there would put another account's name beside this id.
  const accounts::GameAccount* found =
      viewer_id.empty() ? accounts::active_account_of(saved)
                        : accounts::account_find_by_viewer(saved, try_int(viewer_id).value_or(0));
  return found ? *found : accounts::GameAccount();
}

DynValue ui2_account_summary(const accounts::AccountSystem& system,
                             const accounts::GameAccountsDoc& saved_accounts,
                             i64 session_viewer_id) {
  // Each value is taken from the first source that has it. For the name these are the dashboard's
  // account record, the saved account and last that account's stored state.
  std::string viewer_id;
  std::string name;
  {
    // The block ends the hold on the dashboard before the saved accounts and the stored state are
    // consulted.
    const auto cache = system.dashboard.lock();
    // Null only when there is neither an account record nor a signed-in id; with either one the
    // summary is built from what is known.
    if (!cache->account_record.truthy() && session_viewer_id == 0) return nullptr;
    viewer_id = py_str_or_empty(py_or(cache->account_record["viewer_id"], session_viewer_id));
    name = py_str_or_empty(cache->account_record["name"]);
  }
  const accounts::GameAccount saved = saved_account_of(saved_accounts, viewer_id);
  if (name.empty()) name = py_str_or_empty(saved["name"]);
  // The stored state is read only when both cheaper sources lack a name and there is a saved
  // account to read it for.
  if (name.empty() && saved.truthy()) {
    name = py_str_or_empty(
        system.states.account_state_read(accounts::account_slug_get(saved))["name"]);
  }
  // With no id so far, the saved account is the active one, so its id completes the summary.
  if (viewer_id.empty()) viewer_id = py_str_or_empty(saved["viewer_id"]);
  return DynObject{{"viewer_id", viewer_id},
                   {"name", name},
                   {"label", accounts::account_display_label(py_str_or_empty(saved["label"]), name,
                                                             try_int(viewer_id).value_or(0))}};
}

// The advice depends on the setting: with automatic deletion on, only freeing a slot by hand is
// left to suggest; with it off, the text also points to that option. The error as received here is
// kept under "raw".
DynObject veteran_box_card(std::string_view error, const DynValue& settings) {
  const bool auto_delete = settings["veterans_auto_delete_session_on_full"].truthy();
  return {{"message",
           auto_delete ? "Veteran box is full, nothing is safe to remove automatically. Free a "
                         "slot on the Veterans page, then start again."
                       : "Veteran box is full. Free a slot on the Veterans page, then start again "
                         "(or turn on Auto-delete to free space, under When veteran storage is "
                         "full)."},
          {"headline", "The veteran box is full"},
          {"kind", "box_full"},
          {"auto_delete", auto_delete},
          {"raw", error}};
}

void add_running_career(DynObject& document, const BotControl& bot, const DynValue& run) {
  // Copied in one statement, so the note is no longer locked when the dashboard is locked below.
  const DynValue start_record = bot.context.note.lock()->start_record;
  const data::SharedGameData data = bot.context.game_data.current();
  const auto& describe = bot.context.engines.description;
  // The lock on the dashboard is a temporary that lives to the end of this statement, which covers
  // the whole call that reads the cache. Without a describing function the engine is passed as
  // null.
  DynValue setup = ui2_setup_section(run, start_record, *bot.context.accounts.dashboard.lock(),
                                     data->chara_list, describe ? describe() : DynValue());
  // A null setup means that no trainee is known, and then the document gets no "career" member.
  if (setup.is_object()) document.set("career", std::move(setup));
  if (run["stop_view"].is_object()) document.set("stop_view", run["stop_view"]);
}

}  // namespace

DynValue last_error_card(const DynValue& error, const DynValue& settings) {
  if (!error.truthy()) return nullptr;
  // Cut before it is searched and shown, so both cards carry at most this much of the error.
  const std::string message(py_str_prefix(py_str(error), kLongestErrorShown));
  if (contains(message, "Max Capacity or full")) return veteran_box_card(message, settings);
  return DynObject{{"message", message}, {"headline", "The last career stopped with an error"}};
}

// The runner's own status, with its section while a run is going.
DynObject it_block(const BotControl& bot, bool running) {
  // Without a status source this stays null, which the block builder turns into empty texts and
  // zeros.
  const DynValue status = bot.it_status ? bot.it_status() : DynValue();
  if (!running || !status.is_object()) return ui2_it_block(status, running, nullptr);
  // Kept in a local for the whole call: the callback below refers to names inside this data.
  const data::SharedGameData data = bot.context.game_data.current();
  // The callback captures by reference, which holds because the section builder uses it only
  // during the call. A card without a name gives "".
  const DynValue section = ui2_it_section(status, bot.context.clock.now(), [&](i64 card_id) {
    const DynValue& name = data->chara_names[std::to_string(card_id)];
    return name.truthy() ? py_str(name) : std::string();
  });
  return ui2_it_block(status, running, &section);
}

DynObject ui2_status_build(const BotControl& bot, const DynValue& training_mode) {
  const accounts::AccountSystem& accounts = bot.context.accounts;
  // One snapshot serves both the borrow gate and the error card, so the two cannot follow
  // different settings within one answer.
  const SettingsSnapshot settings = accounts.settings.snapshot();
  const DynValue run = shown_run_status(bot.run_state);
  const Activity active{
      .dailies = bot.work.is_registered(WorkKind::Dailies),
      .career = run["running"].truthy(),
      .paused = run["paused"].truthy(),
      .independent_training = bot.work.is_registered(WorkKind::IndependentTraining),
      .loop = bot.careers.loop_active()};
  const StateWords words = state_words(active);
  const i64 turn = py_int_or_zero(run["turn"]);
  // Read once, so the account, the signed-in flag and the sign-in attention all speak of the same
  // id.
  const i64 viewer_id = accounts.game.client.published_viewer_id();
  const SessionTimes session = bot.session.times();
  // Read once: the page polls this, and the file is read anew at each look-up.
  const accounts::GameAccountsDoc saved_accounts = accounts.store.game_accounts_snapshot();

  // Several members depend on the career: progress is filled only while one runs, the next step
  // and the last error only while none does. A sign-in problem is shown only with nobody signed
  // in, and the session's start only until the session has ended.
  DynObject document{
      {"success", true},
      {"borrow_gate", ui2_borrow_gate_block(bot.careers.borrow_gate.copy(), *settings)},
      {"state", words.state},
      {"state_label", words.label},
      {"running", active.any()},
      {"paused", active.paused},
      {"chore", words.chore},
      {"mode", training_mode},
      {"account", ui2_account_summary(accounts, saved_accounts, viewer_id)},
      {"signed_in", viewer_id != 0},
      {"signin_attention", accounts::data_link_state(saved_accounts, viewer_id)},
      {"signin_problem", viewer_id != 0 ? nullptr : accounts.attention.get()},
      {"signing_in", bot.work.is_registered(WorkKind::BootSignIn)},
      {"turn", turn},
      {"steps", py_int_or_zero(run["steps"])},
      {"runs", DynObject{{"completed", run["session_runs_completed"]},
                         {"limit", run["session_run_limit"]}}},
      {"progress", active.career ? career_progress(turn) : nullptr},
      {"next", active.career || !bot.schedule_next_step ? "" : bot.schedule_next_step()},
      {"last_error", active.career ? nullptr : last_error_card(run["last_error"], *settings)},
      {"last_action", py_or(run["last_action"], "")},
      {"it", it_block(bot, active.independent_training)},
      {"dailies", DynObject{{"running", active.dailies},
                            {"task", bot.dailies ? bot.dailies->dailies_task() : ""}}},
      {"loop_active", active.loop},
      {"session_started_at", session.ended_at ? std::nullopt : session.started_at}};
  // While no career runs, "career" and "stop_view" are absent from the document, not null.
  if (active.career) add_running_career(document, bot, run);
  return document;
}

}  // namespace velmor::control
