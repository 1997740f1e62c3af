#include "game/signin/auth_status_board.h"

#include "core/ranges.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "game/api/result_codes.h"

namespace velmor::game {
namespace {

constexpr size_t kHistoryKept = 40;

void auth_history_push(AuthStatus& status, AuthHistoryEntry entry) {
  entry.at = py_round(entry.at, 3);
  status.history.push_back(std::move(entry));
  if (status.history.size() > kHistoryKept) status.history.pop_front();
}

void enter(AuthStatus& status, AuthHistoryEntry entry) {
  status.state = entry.state;
  status.changed_at = entry.at;
  auth_history_push(status, std::move(entry));
}

void enter_failure(AuthStatus& status, AuthHistoryEntry entry) {
  status.failed_at = entry.at;
  status.last_result_code = entry.result_code;
  status.last_error_text = entry.detail;
  enter(status, std::move(entry));
}

AuthStage failure_state(std::optional<i64> code) {
  if (!code) return AuthStage::NetworkError;
  if (contains(result_code::kSessionEndedCodes, *code)) return AuthStage::SessionExpired;
  if (contains(result_code::kVersionRefusedCodes, *code)) return AuthStage::VersionMismatch;
  return *code == result_code::kUidChanged ? AuthStage::AccountMismatch : AuthStage::AuthFailed;
}

}  // namespace

std::string_view auth_stage_name(AuthStage state) {
  constexpr std::string_view kNames[] = {"IDLE",
                                         "INITIALIZING",
                                         "AUTHENTICATING",
                                         "SESSION_READY",
                                         "ACCOUNT_READY",
                                         "MINTING_TICKET",
                                         "READY",
                                         "THROTTLED",
                                         "AUTH_FAILED",
                                         "NETWORK_ERROR",
                                         "SESSION_EXPIRED",
                                         "VERSION_MISMATCH",
                                         "ACCOUNT_MISMATCH"};
  return kNames[static_cast<size_t>(state)];
}

void AuthStatusBoard::auth_status_set(AuthStage state, std::string_view detail) {
  const double now = clock_.now();
  auto status = status_.lock();
  if (state == status->state && detail.empty()) return;
  if (!is_one_of(state, AuthStage::Throttled, AuthStage::AuthFailed, AuthStage::NetworkError)) {
    status->last_good_state = state;
  }
  if (state == AuthStage::Ready) status->ready_since = now;
  enter(*status, {now, state, std::string(detail)});
}

void AuthStatusBoard::auth_status_mark_expired(std::string_view detail) {
  const double now = clock_.now();
  auto status = status_.lock();
  status->ready_since.reset();
  enter_failure(*status, {now, AuthStage::SessionExpired, std::string(py_str_prefix(detail, 300))});
}

void AuthStatusBoard::auth_minting_note() {
  const double now = clock_.now();
  auto status = status_.lock();
  ++status->fresh_tickets;
  auth_history_push(*status, {now, AuthStage::MintingTicket, "fresh Steam ticket"});
}

void AuthStatusBoard::note_sign_in_begun(bool has_viewer_id) {
  const double now = clock_.now();
  auto status = status_.lock();
  status->round = 0;
  status->fresh_tickets = 0;
  enter(*status, {now, AuthStage::Initializing,
                  fmt::format("login() UID={}", has_viewer_id ? "set" : "unset")});
}

void AuthStatusBoard::note_round(i64 round) { status_.lock()->round = round; }

void AuthStatusBoard::note_round_failed(const Error& error) {
  const auto code = game_result_code(error);
  enter_failure(*status_.lock(), {clock_.now(), failure_state(code),
                                  std::string(py_str_prefix(error.message(), 200)), code});
}

}  // namespace velmor::game
