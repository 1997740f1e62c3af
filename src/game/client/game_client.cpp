#include "game/client/game_client.h"

#include <utility>

#include "game/api/game_error.h"
#include "game/pacing/pacer.h"
#include "game/signin/session_heal.h"

namespace velmor::game {

GameClient::Locked::~Locked() {
  client_.viewer_id_ = client_.session_ ? client_.session_->identity.viewer_id : 0;
}

GameSession& GameClient::Locked::operator*() const {
  if (!client_.session_) throw not_logged_in();
  return *client_.session_;
}

std::unique_ptr<GameSession> GameClient::session_install(std::unique_ptr<GameSession> session) {
  if (session) session->jitter = services_.pacer.jitter_draw();
  const Locked held = lock();
  quick_pacing_ = false;
  return std::exchange(session_, std::move(session));
}

bool GameClient::session_is_signed_in() {
  const Locked session = lock();
  if (session) session_heal_if_expired(*session);
  return static_cast<bool>(session);
}

bool GameClient::session_present_or_busy() {
  const std::unique_lock lock(mutex_, std::try_to_lock);
  return !lock || session_ != nullptr;
}

i64 GameClient::session_viewer_id_publish() {
  const Locked session = lock();
  return session_is_signed_in() ? session->identity.viewer_id : 0;
}

}  // namespace velmor::game
