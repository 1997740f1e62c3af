// How a sign-in fails besides a game or Steam error, and what the user is told to do about it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/sync/guarded.h"
#include "core/time/clock.h"
#include "core/value/dyn_value.h"

namespace velmor::game {

class SignInError : public Error {
 public:
  SignInError(std::string message, std::string code)
      : Error("SignInError", std::move(message)), code(std::move(code)) {}

  std::string code;  // NO_STEAM, FAILED, EMPTY_SEAT, SEAT_MOVED or ACTIVE_UNREACHABLE.
};

// The game opened a blank account in place of one of the user's.
class EmptySeatError : public Error {
 public:
  EmptySeatError(std::string_view app_ver, i64 viewer_id);

  i64 viewer_id;  // Of the blank account.
};

class DataLinkError : public Error {
 public:
  DataLinkError(std::string message, bool refused)
      : Error("DataLinkError", std::move(message)), refused(refused) {}

  bool refused;  // The Trainer ID or the password is wrong; otherwise the game was not reached.
};

// The refusal of a Data Link, or of a saved account, without a Trainer ID.
inline constexpr std::string_view kTrainerIdRequired =
    "A Trainer ID is required - the 12-digit number under your trainer name in game.";

enum class SigninStatus {
  NoSteam,
  SteamSignin,
  SteamGuard,
  Throttled,
  EmptySeat,
  AppVersion,
  GameBlocked,
  SeatMoved,
  Failed,
};

// "NO_STEAM", ...; and what the user should do.
std::string_view signin_status_code(SigninStatus status);
std::string_view signin_status_hint(SigninStatus status);
SigninStatus signin_status_of_error(const Error& error);

// Whether signing in again is the cure.
bool session_expired_error(const Error& error);

// The last sign-in failure that needs the user, shown until a sign-in goes through.
class SigninAttentionSlot {
 public:
  explicit SigninAttentionSlot(Clock& clock) : clock_(clock) {}

  void signin_attention_set(SigninStatus cause, std::string_view message);
  void clear() { attention_.store(nullptr); }
  // {cause, message, what_to_do, at}, or null.
  DynValue get() const { return attention_.copy(); }

 private:
  Clock& clock_;
  Guarded<DynValue> attention_;
};

// Why a run may not start. `data_link_state` is null when the signed-in account is the active one,
// and otherwise {cause, active_label, session_label, accounts_full}.
std::optional<std::string> start_block_reason(const DynValue& data_link_state,
                                              std::string_view known_reason = {});

}  // namespace velmor::game
