// Steam's word to the game that a player is who they say. A ticket opens one game session.
#pragma once

#include <string>

namespace velmor::game {

struct SteamTicket {
  std::string steam_id;
  std::string session_ticket;

  bool complete() const { return !steam_id.empty() && !session_ticket.empty(); }
};

}  // namespace velmor::game
