// The program's one current game session, behind the lock that all game requests take turns on.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "game/client/game_session.h"

namespace velmor::game {

class GameClient {
 public:
  // The session, or none, with the lock held. The holder's thread may go on using the client and
  // its APIs, which keeps every other thread out for a whole job.
  class Locked {
   public:
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked();

    explicit operator bool() const { return client_.session_ != nullptr; }
    // Both throw "Not logged in" without a session.
    GameSession& operator*() const;
    GameSession* operator->() const { return &**this; }

   private:
    friend class GameClient;
    explicit Locked(GameClient& client) : client_(client), lock_(client.mutex_) {}

    GameClient& client_;
    std::unique_lock<std::recursive_mutex> lock_;
  };

  explicit GameClient(GameServices& services) : services_(services) {}

  GameServices& services() const { return services_; }

  // Waits for the request or sign-in under way.
  Locked lock() { return Locked(*this); }

  // Replaces the session; null signs out. Answers the one that was there.
  std::unique_ptr<GameSession> session_install(std::unique_ptr<GameSession> session);

  // These two first sign in again when the session has expired.
  bool session_is_signed_in();
  i64 session_viewer_id_publish();
  // Never waits: a client that another thread is using counts as signed in.
  bool session_present_or_busy();
  // As of the last release of the lock, without waiting for it; 0 without a session.
  i64 published_viewer_id() const { return viewer_id_; }

  // While it is on, requests wait only a few hundredths of a second.
  void quick_pacing_set(bool on) { quick_pacing_ = on; }
  bool quick_pacing() const { return quick_pacing_; }

 private:
  GameServices& services_;
  std::recursive_mutex mutex_;
  std::unique_ptr<GameSession> session_;
  std::atomic<i64> viewer_id_ = 0;
  std::atomic<bool> quick_pacing_ = false;
};

}  // namespace velmor::game
