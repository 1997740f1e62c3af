#include "app/game_setup.h"

#include "app/payload/payload_folder.h"
#include "data/discovery/game_install.h"
#include "data/service/game_data_service.h"
#include "platform/machine.h"
#include "platform/system.h"

namespace velmor::app {
namespace {

auto installed_game_finder(const data::GameDataService& game_data) {
  return [&game_data, versions = std::make_shared<data::InstallVersionCache>()]()
             -> std::optional<game::InstalledGame> {
    const auto install = data::steam_library_scan(platform::env_lookup("VELMOR_GAME_DIR"),
                                                  game_data.install_context(), *versions);
    if (!install) return std::nullopt;
    return game::InstalledGame{install->version, install->folder.string()};
  };
}

}  // namespace

i128 launch_seed_draw() {
  i128 seed = 0;
  // One byte short, so that it is positive and has room for the offsets.
  for (const unsigned char byte : platform::random_bytes(sizeof(seed) - 1)) seed = seed << 8 | byte;
  return seed;
}

game::GameSetup game_setup(const StartupPaths& paths, const game::ServiceConfig& service,
                           const DynValue& settings, const data::GameDataService& game_data,
                           i128 launch_seed) {
  game::NodeRuntimeEnv node;
  node.program_folder = paths.base_folder;
  return {.service = service,
          .data_folder = paths.runtime_folder,
          .edge_block_file = game::edge_block_path(std::nullopt, payload_dir_pick().parent_path()),
          .node = std::move(node),
          .settings = settings,
          .installed_game = installed_game_finder(game_data),
          .machine_node = platform::machine_node(),
          .launch_seed = launch_seed};
}

}  // namespace velmor::app
