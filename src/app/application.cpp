#include "app/application.h"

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
      clock(application_clock),
      settings(std::move(loaded_settings)),
      game_data(paths.base_folder, data::install_context_build(), clock),
      presets(seeded_presets_folder(paths.base_folder)) {
  load_game_data(game_data);
}

Application::~Application() {
  request_stop();
  join();
}

void Application::start() { game_data.watch().start(); }

void Application::request_stop() { stopping.raise(); }

bool Application::join() { return threads.join_all(); }

bool Application::busy() const { return false; }

}  // namespace velmor::app
