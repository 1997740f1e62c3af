// The devices kept for each Steam account, so that signing in again needs no signup: every signup
// makes a new game account.
#pragma once

#include <optional>
#include <string>

#include "game/client/game_session.h"

namespace velmor::game {

enum class SeatSlot {
  Kept,   // The device that last signed in.
  Blank,  // That of a blank account, for a Data Link to bring a saved account onto.
};

struct SeatDevice {
  std::string steam_id;
  std::string udid;
  i64 viewer_id = 0;
  std::string auth_key;

  bool complete() const;
  bool operator==(const SeatDevice&) const = default;
};

// Nothing for a missing, damaged or foreign record.
std::optional<SeatDevice> seat_device_read(const GameServices& services, std::string_view steam_id,
                                           SeatSlot slot);
void seat_device_forget(const GameServices& services, std::string_view steam_id, SeatSlot slot);

// Both keep the session's device, and only log a failure.
void seat_device_keep(const GameSession& session);
void blank_device_keep(const GameSession& session);

}  // namespace velmor::game
