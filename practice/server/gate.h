// Who may play: signups, sessions, versions and Data Links. Everything else goes on to the game.
#pragma once

#include <string>

#include "game/wire/envelope.h"
#include "practice/game/game.h"

namespace velmor::practice {

// An opened request, with what its path and headers said.
struct Request {
  game::ServiceRoute route;
  game::WireRequest wire;
  std::string app_version;
  std::string data_version;
};

class Gate {
 public:
  // `config` names the versions that are served; both must outlive the gate.
  Gate(Game& game, const game::ServiceConfig& config) : game_(game), config_(config) {}

  Reply answer(const Request& request);
  // The reply with its headers, for the device that sent the request.
  DynValue envelope(const Request& request, Reply reply);
  // The account that the device is signed up to; 0 for an unknown one.
  i64 viewer_of(const Request& request);

  // Every client must sign in again.
  void end_sessions();

 private:
  Reply admit(const Request& request);
  Reply sign_up(const Request& request);
  Reply open_session(const Request& request, Device& device);
  Reply look_up_link(const Request& request);
  Reply complete_link(const Request& request, Device& device);

  Device& known_device(const Request& request);
  void check_opening(const Request& request);
  const Account& link_target(const Request& request);
  i64 account_for_signup(const std::string& steam_id);
  std::string random_hex(size_t bytes);
  void record(Deed deed, i64 viewer_id, int subject = 0, std::string note = {});

  Game& game_;
  const game::ServiceConfig& config_;
};

}  // namespace velmor::practice
