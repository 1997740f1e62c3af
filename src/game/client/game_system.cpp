#include "game/client/game_system.h"

#include "game/steam/steam_session.h"
#include "game/transport/curl_engine.h"

namespace velmor::game {
namespace {

// Each generator of a launch has its own offset from the launch seed.
constexpr int kSteamSeedOffset = 2;

}  // namespace

GameSystem::GameSystem(const GameSetup& setup, Clock& clock)
    : service(setup.service),
      sealer(setup.seal),
      host(service.base_url, clock),
      hold(setup.edge_block_file, clock),
      pacer(clock, {.settings = setup.settings,
                    .timing_seed_file = setup.data_folder / "timing_dna",
                    .machine_node = setup.machine_node,
                    .launch_seed = setup.launch_seed}),
      trace(setup.data_folder / "trace_logs" / "api_payloads", clock),
      board(clock),
      version({.folder = setup.data_folder,
               .builtin_app_ver = service.app_ver,
               .builtin_res_ver = service.res_ver,
               .installed = setup.installed_game},
              clock),
      steam{.data_folder = setup.data_folder,
            .node = setup.node,
            .clock = clock,
            .board = board,
            .store{setup.data_folder, sealer, clock},
            .cooldown{setup.data_folder / "steam_login_cooldown.json", clock,
                      PyRandom(setup.launch_seed + kSteamSeedOffset)}},
      services{.service = service,
               .data_folder = setup.data_folder,
               .device = device_identity_of(setup.machine_node),
               .clock = clock,
               .sealer = sealer,
               .pacer = pacer,
               .hold = hold,
               .trace = trace,
               .board = board,
               .version = version,
               .make_engine =
                   [this] {
                     return http_engine_pick(steam.node.program_folder / "curl-impersonate", host);
                   },
               .mint_ticket = [this] { return steam_ticket_mint(steam); }},
      client(services) {}

}  // namespace velmor::game
