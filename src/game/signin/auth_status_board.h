// Where the sign-in stands and what happened lately, for the user to see. Shared by all threads.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/sync/guarded.h"
#include "core/time/clock.h"

namespace velmor::game {

enum class AuthStage {
  Idle,
  Initializing,
  Authenticating,
  SessionReady,
  AccountReady,
  MintingTicket,
  Ready,
  Throttled,
  AuthFailed,
  NetworkError,
  SessionExpired,
  VersionMismatch,
  AccountMismatch,
};

// "IDLE", "SESSION_READY", ...
std::string_view auth_stage_name(AuthStage state);

struct AuthHistoryEntry {
  double at = 0;
  AuthStage state = AuthStage::Idle;
  std::string detail;
  std::optional<i64> result_code;
};

struct AuthStatus {
  AuthStage state = AuthStage::Idle;
  AuthStage last_good_state = AuthStage::Idle;
  double changed_at = 0;
  std::optional<double> ready_since;
  std::optional<double> failed_at;
  std::optional<i64> last_result_code;
  std::string last_error_text;
  i64 round = 0;  // Of the running sign-in.
  i64 fresh_tickets = 0;
  std::deque<AuthHistoryEntry> history;  // The newest 40, oldest first.
};

class AuthStatusBoard {
 public:
  explicit AuthStatusBoard(Clock& clock)
      : clock_(clock), status_(AuthStatus{.changed_at = clock.now()}) {}

  AuthStatus status() const { return status_.copy(); }

  // The same state again changes nothing, unless there is a detail.
  void auth_status_set(AuthStage state, std::string_view detail = {});
  void auth_status_mark_expired(std::string_view detail);
  void auth_minting_note();

  void note_sign_in_begun(bool has_viewer_id);
  void note_round(i64 round);
  void note_round_failed(const Error& error);

 private:
  Clock& clock_;
  Guarded<AuthStatus> status_;
};

}  // namespace velmor::game
