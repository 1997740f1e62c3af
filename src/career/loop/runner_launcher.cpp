/*
 * Hands a career that is open on the server to the one runner and plays it on a background thread.
 * The constructor builds the skill list rebuilder and the runner once. Each start then waits out
 * the previous thread, checks the scenario, installs the hooks, sets the run up and launches the
 * drive. Status, end text and progress go through the shared run state without the start mutex, so
 * they stay available while a career is played or joined.
 */
#include "career/loop/runner_launcher.h"

#include "career/loop/agenda_record.h"
#include "career/loop/career_drive.h"
#include "career/runner/career_runner.h"
#include "career/start/run_preset.h"
#include "career/start/start_context.h"
#include "career/start/start_cost.h"
#include "career/start/start_send.h"
#include "core/scope_exit.h"
#include "core/settings/setting_values.h"
#include "core/time/clock.h"
#include "roster/skill_pick/skill_list_rebuilder.h"

namespace velmor::career {
namespace {

// The home data holds the trainees ("razo") and the "parents" that a skill plan reads, among much
// else; a copy of it twice a turn was the largest cost of a career.
DynValue with_roster_of(const accounts::DashboardState& dashboard,
                        const roster::SkillListSources::RosterRead& read) {
  // The read works on the cached data itself, so it runs under the lock. Its result must not point
  // back into the cache, because the lock is gone once this returns.
  const auto cache = dashboard.lock();
  return read(cache->home_data, cache->parents_held ? &cache->parents : nullptr);
}

// The lambdas outlive this call and refer into the context, which must therefore live as long as
// the sources. They look up the selection, roster and scenario when called, not when built.
roster::SkillListSources skill_list_sources(StartContext& context, const CareerSetup& setup) {
  accounts::DashboardState& dashboard = context.accounts.dashboard;
  return {.game_data = context.game_data.holder(),
          .skill_data = setup.skill_data,
          .presets = context.presets,
          .dashboard_selection = [&] { return dashboard.selection_snapshot(); },
          .with_roster = [&](const auto& read) { return with_roster_of(dashboard, read); },
          .last_run_scenario_id = [&] { return current_scenario_id(context.settings); }};
}

DynValue fan_support_settings(const DynValue& settings) {
  // A list stored at the top level wins even when it is empty; the one under "ui2" serves only
  // when that key is absent.
  const DynValue* excluded = settings.find("it_fan_exclude");
  return DynObject{{"it_fan_fill", stored_flag(settings["it_fan_fill"], true)},
                   {"it_fan_exclude", excluded ? *excluded : settings["ui2"]["it_fan_exclude"]}};
}

}  // namespace

// The runner keeps a bare pointer to the skill lists, so the member order matters: the lists are
// built before the runner and destroyed after it, and the thread that uses both is destroyed
// first.
RunnerLauncher::RunnerLauncher(StartContext& context, const CareerSetup& setup)
    : context_(context),
      skill_lists_(
          std::make_unique<roster::SkillListRebuilder>(skill_list_sources(context, setup))),
      runner_(std::make_unique<CareerRunner>(RunnerServices{.clock = context.clock,
                                                            .run_state = context.run_state,
                                                            .api = context.api,
                                                            .game_data = context.game_data.holder(),
                                                            .skill_data = setup.skill_data,
                                                            .runtime_folder = setup.runtime_folder,
                                                            .seed = setup.seed,
                                                            .skill_lists = skill_lists_.get(),
                                                            .engines = context.engines})) {}

RunnerLauncher::~RunnerLauncher() = default;

// Runs before each career because one hook is bound to the preset's name. It replaces hooks that a
// playing career would be using, so no thread may have the runner at that time.
void RunnerLauncher::install_hooks(const std::string& preset_name) {
  RunnerHooks& hooks = runner_->hooks;
  hooks.fill_all_g1 = [this] { return context_.settings.get("ui2")["it_fill_g1"].truthy(); };
  hooks.fan_farm = [this] { return context_.settings.get("ui2")["it_fan_farm"].truthy(); };
  hooks.fan_support_settings = [this] {
    return fan_support_settings(*context_.settings.snapshot());
  };
  hooks.record_agenda = [this](const DynValue& agenda) {
    agenda_record(context_.accounts, agenda);
  };
  // The name is copied into the hook, but the preset is fetched at each call, so the hook does not
  // depend on the preset value that the start was given.
  hooks.current_preset = [this, preset_name] {
    return DynValue(loop_preset_get(context_, preset_name));
  };
  hooks.campaign_effect = [this](i64 target_id, double now) {
    return campaign_effect_lookup(context_, target_id, now);
  };
  hooks.veteran_recorded = [this](i64 trained_chara_id) {
    return context_.hooks.veteran_recorded && context_.hooks.veteran_recorded(trained_chara_id);
  };
  hooks.newest_veteran_at_start = [this] {
    const auto marker = context_.note.lock()->veteran_marker;
    return marker ? marker->highest_veteran_id : 0;
  };
}

void RunnerLauncher::runner_start(DynValue preset, DynValue career_reply,
                                  const RunOptions& options) {
  // Held through the whole setup, so a second caller cannot pass the check below while the first
  // is still between the check and the new thread.
  const std::scoped_lock lock(starting_);
  if (context_.run_state.running()) throw runtime_error("Career runner already active");
  // A career that no longer counts as running may still be handing over its paperwork.
  thread_.join();

  // Comes before the hooks and the run state are touched, so a scenario that is refused here
  // leaves no half-started run to undo.
  scenario_start_gate(context_, context_.api.scenario_id());
  install_hooks(preset["name"].text());
  career_start_run(*runner_, std::move(preset), options);
  // Set before the thread exists. Set afterwards, it could overwrite the false of a career that
  // ended at once, and the slot would look taken for good.
  context_.slot.set_runner_active(true);
  try {
    thread_ = Thread("career-runner", [this, reply = std::move(career_reply), options]() mutable {
      ScopeExit hand_back([&] { context_.slot.set_runner_active(false); });
      career_drive(*runner_, std::move(reply), options.max_steps);
    });
  } catch (const Error& error) {
    // Without a thread the scope exit above never runs, so the running mark and the slot are both
    // taken back here.
    context_.run_state.set("running", false);
    context_.slot.set_runner_active(false);
    throw runtime_error("can't start new thread: " + error.message());
  }
}

// Keeps the mutex for the whole wait, so a start from another thread blocks until the career ends
// instead of being refused at once.
bool RunnerLauncher::join() {
  const std::scoped_lock lock(starting_);
  return thread_.join();
}

DynValue RunnerLauncher::runner_status_at_now() const {
  return runner_status(context_.run_state, context_.clock.now());
}

void RunnerLauncher::runner_set_end(std::string_view text) {
  context_.run_state.update({{"last_error", text}, {"finished", false}});
}

void RunnerLauncher::run_progress_set(i64 runs_completed, i64 run_limit) {
  // One lock covers both numbers, so a reader that takes it cannot see a new count beside an old
  // limit.
  const auto shared = context_.run_state.lock();
  shared->session_runs_completed = runs_completed;
  shared->session_run_limit = run_limit;
}

void RunnerLauncher::runner_note_discarded() {
  const double now = context_.clock.now();
  attempt([&] { context_.run_state.session()->store.note_discarded(now); });
}

}  // namespace velmor::career
