// Everything between the program and the game, put together. Make one at start-up.
#pragma once

#include "game/client/api_trace.h"
#include "game/client/game_client.h"
#include "game/pacing/pacer.h"
#include "game/steam/steam_context.h"
#include "game/transport/game_host.h"
#include "game/transport/refusal_hold.h"
#include "game/version/game_version.h"

namespace velmor::game {

struct GameSetup {
  ServiceConfig service;
  Path data_folder;      // The profile's own: sign-ins, devices, versions, traces.
  Path edge_block_file;  // See edge_block_path.
  NodeRuntimeEnv node;   // Its program folder also holds the network files.
  UserSeal seal = UserSeal();
  DynValue settings;  // The pacing members are read.
  std::function<std::optional<InstalledGame>()> installed_game;
  u64 machine_node = 0;
  i128 launch_seed = 0;
};

// The members refer to one another, so it stays where it was made.
struct GameSystem {
  GameSystem(const GameSetup& setup, Clock& clock);

  const ServiceConfig service;
  const SecretSealer sealer;
  GameHostRecord host;
  RefusalHold hold;
  Pacer pacer;
  ApiTrace trace;
  AuthStatusBoard board;
  GameVersion version;
  SteamSigninContext steam;
  GameServices services;
  GameClient client;
};

}  // namespace velmor::game
