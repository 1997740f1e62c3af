#include "app/application.h"

#include "app/game_setup.h"
#include "app/startup/sign_in_start.h"
#include "data/files/file_names.h"

namespace velmor::app {
namespace {

void load_game_data(data::GameDataService& game_data) {
  platform::create_folders(data::public_data_folder(game_data.base_folder()));
  game_data.load();
  if (const std::string error = game_data.current()->route_tables_error; !error.empty()) {
    throw runtime_error("race planner tables: " + error);
  }
}

Path seeded_presets_folder(const Path& base) {
  const Path folder = data::data_folder(base) / "presets";
  roster::preset_folder_seed(data::data_folder(base) / "shipped_presets", folder);
  return folder;
}

}  // namespace

Application::Application(StartupPaths startup_paths, LoadedSettings loaded_settings,
                         game::ServiceConfig service_config, Clock& application_clock)
    : paths(std::move(startup_paths)),
      service(std::move(service_config)),
      launch_seed(launch_seed_draw()),
      clock(application_clock),
      settings(std::move(loaded_settings)),
      game_data(paths.base_folder, data::install_context_build(), clock),
      presets(seeded_presets_folder(paths.base_folder)),
      skill_data(game_data.holder()),
      game(game_setup(paths, service, *settings.snapshot(), game_data, launch_seed), clock),
      accounts({.game = game,
                .settings = settings,
                .game_data = game_data.holder(),
                .master_mdb_path = [this] { return game_data.master_mdb_path(); },
                .on_unknown_card = [this] { game_data.watch().nudge(); }}),
      run_state(career::SessionStatsStore(paths.runtime_folder, clock.now())),
      work(run_state),
      sign_in{accounts, work, run_state, wall_clock, stopping} {
  load_game_data(game_data);
  game.pacer.interrupt_source_set([this](game::PacingArea area) { return pace_interrupt(area); });
  game.trace.turn_source_set([this] { return run_state.get("turn"); });
}

Application::~Application() {
  request_stop();
  join();
}

void Application::start() {
  game_data.watch().start();
  boot_sign_in_start(*this);
}

void Application::request_stop() { stopping.raise(); }

bool Application::join() { return threads.join_all(); }

bool Application::busy() const {
  return run_state.running() || work.is_registered(control::WorkKind::CareerLoop);
}

// A run's stop request outlives the run, and must not refuse the dashboard's own requests then.
game::PaceInterrupt Application::pace_interrupt(game::PacingArea area) const {
  using enum game::PaceInterrupt;
  if (stopping.raised()) return Stop;
  if (area != game::PacingArea::Career || !busy()) return None;
  if (run_state.stop_requested()) return Stop;
  return run_state.pause_requested() ? Pause : None;
}

}  // namespace velmor::app
