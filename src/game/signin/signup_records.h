// What is remembered of a Steam account's signups, so that it does not get one on every try: the
// signups themselves, and in seat_recovery.json the times of the attempts to replace its device.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/client/game_session.h"

namespace velmor::game {

// A replaced device gets this long to prove itself before another signup.
inline constexpr double kSignupWindowSeconds = 6 * 3600;

struct SignupHistory {
  bool signed_up = false;            // A signup went out, or a device was kept.
  std::optional<std::string> heal;   // The reason of a heal that has yet to sign up.
  std::optional<double> heal_at;     // When the last dead-key heal signed up.
  std::optional<double> opened_at;   // When a device last signed in.
  std::optional<double> recover_at;  // When the last recovery signup went out.

  // Whether a recent heal made a device that never signed in.
  bool heal_unproven(double now) const;
};

// The records of one session's Steam account. A file that cannot be read is never taken for an
// empty one: reading answers nothing, and a change logs a warning and answers false.
class SignupRecords {
 public:
  explicit SignupRecords(const GameSession& session);

  std::optional<SignupHistory> read() const;

  void note_signup(std::string_view reason, std::string_view app_ver);
  void note_device_kept();
  void note_heal_pending();
  bool note_heal_sent() { return save_time("heal_at"); }
  bool note_recovery_sent() { return save_time("recover_at"); }

 private:
  void change_signups(const std::function<void(DynValue& entry)>& edit);
  bool save_time(std::string_view key);

  Path folder_;
  std::string steam_id_;
  Clock& clock_;
};

// Forgets the records of every Steam account, after the user has signed in to Steam afresh.
void signup_records_clear(const Path& data_folder);

}  // namespace velmor::game
