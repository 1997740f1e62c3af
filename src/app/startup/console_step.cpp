#include "app/startup/console_step.h"

#include "app/startup/clean_up.h"
#include "app/startup/first_launch.h"
#include "core/files/runtime_root.h"
#include "core/version.h"
#include "platform/system.h"

namespace velmor::app {
namespace {

constexpr Logger kLog("velmor.system");

StartupPaths startup_paths(const Launch& launch) {
  const Path base = launch.program_folder();
  const std::string& profile = launch.command_line.profile_name;
  return {.base_folder = base,
          .profile_name = profile,
          .runtime_folder = base / kRuntimeFolderName / profile,
          .runtime_root = runtime_root_find(base, platform::env_lookup(kRuntimeRootVariable),
                                            platform::home_folder())};
}

LogLevel console_level() {
  return level_from_name(platform::env_lookup(kLogLevelVariable).value_or(""))
      .value_or(LogLevel::Info);
}

void set_up_this_version(const Launch& launch) {
  const Path& payload = launch.unpacked.folder;
  const std::string version = fmt::format("{}+{}", kProgramVersion, payload.filename().string());
  if (first_launch_setup(payload, launch.program_folder(), version, launch.wall_clock) ==
      FirstLaunch::Done) {
    stale_pages_remove(payload, launch.program_folder());
  }
  old_payloads_remove(payload, launch.wall_clock.now());
  update_leftovers_tidy(launch.program_file);
}

void make_runtime_folder(const StartupPaths& paths) {
  try {
    platform::create_folders(paths.runtime_folder);
  } catch (const OsError& error) {
    kLog.error("runtime folder {}: {}", paths.runtime_folder.string(), error.message());
    throw;
  }
  session_store_move(paths.runtime_folder, paths.base_folder.parent_path() / kRuntimeFolderName,
                     paths.runtime_root);
}

void open_console_log(const Launch& launch, const StartupPaths& paths) {
  try {
    launch.log.writer().open(
        console_log_path(paths.base_folder, paths.profile_name, launch.wall_clock.now()));
  } catch (const OsError& error) {
    kLog.warn("the per-launch console log could not be opened: {}", error.message());
  }
}

}  // namespace

OpenedProfile console_node_setup(const Launch& launch) {
  platform::console_set_title("Velmor - starting");
  log_print("\n  Velmor is starting - please leave this window open.");
  const StartupPaths paths = startup_paths(launch);
  launch.log.open_debug_log(paths.runtime_root / "logs", console_level());

  set_up_this_version(launch);
  const Path config_file =
      launch.command_line.profile_path.value_or(paths.base_folder / "config.json");
  LoadedSettings settings = config_load(config_file, SettingsCodec(), launch.wall_clock);
  make_runtime_folder(paths);
  open_console_log(launch, paths);
  return {paths, std::move(settings)};
}

}  // namespace velmor::app
