// What all game sessions of a run share. GameSystem owns the parts.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sync/guarded.h"
#include "game/client/device_identity.h"
#include "game/steam/steam_ticket.h"
#include "game/wire/service_config.h"

namespace velmor {
class Clock;
}

namespace velmor::game {

class ApiTrace;
class AuthStatusBoard;
class GameVersion;
class HttpEngine;
class Pacer;
class RefusalHold;
class SecretSealer;

// What the search for an accepted app version has tried in this run.
struct AppVerProbeState {
  std::vector<std::string> installed_tried;
  double last_guess_at = 0;
};

struct GameServices {
  const ServiceConfig& service;
  Path data_folder;
  DeviceIdentity device;
  Clock& clock;
  const SecretSealer& sealer;
  Pacer& pacer;
  RefusalHold& hold;
  ApiTrace& trace;
  AuthStatusBoard& board;
  GameVersion& version;
  std::function<std::unique_ptr<HttpEngine>()> make_engine;
  std::function<std::optional<SteamTicket>()> mint_ticket;

  Guarded<AppVerProbeState> probe{};
  std::atomic<bool> data_updated = false;  // The game's data version moved.
};

}  // namespace velmor::game
