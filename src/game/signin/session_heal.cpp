#include "game/signin/session_heal.h"

#include "core/log/log.h"
#include "core/scope_exit.h"
#include "game/signin/auth_status_board.h"
#include "game/signin/ladder.h"
#include "game/signin/signup.h"
#include "game/signin/signup_guard.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("heal");
constexpr int kHealSpacingMinutes = 10;
constexpr double kFreshTicketPauseSeconds = 1;

void sign_up(GameSession& session) {
  signup_guard(session);
  try {
    game_signup(session);
  } catch (const GameApiError& error) {
    if (!is_ticket_refusal(error.result_code())) throw;
    const auto ticket = session.services.mint_ticket();
    if (!ticket) throw;
    session.identity.take_ticket(*ticket);
    session.services.clock.sleep(kFreshTicketPauseSeconds);
    game_signup(session);
  }
  session.sign_in.signed_up_now = true;
}

}  // namespace

DynValue session_reauth(GameSession& session, int retries) {
  SignInState& state = session.sign_in;
  state.identity_published = state.signed_up_now = state.recovery_signup = false;
  // Both describe this one sign-in only.
  const ScopeExit forget_plan([&] {
    state.return_path = {};
    state.reopened = SignInState::Reopened::Nothing;
  });

  if (!session.identity.has_complete_device()) sign_up(session);
  session.client_transport_reset();
  session.services.board.note_sign_in_begun(session.identity.viewer_id != 0);
  return game_sign_in(session, retries);
}

bool session_heal_on_error(GameSession& session, std::string_view path, const GameApiError& error) {
  if (path.starts_with("tool/") || !is_session_lost(error)) return false;
  session_mark_invalid(session, error.message());
  return true;
}

void session_mark_invalid(GameSession& session, std::string reason) {
  if (!session.sign_in.expired_reason) {
    kLog.warn(
        "The game says this session is no longer valid ({}) - Velmor signs in again before the "
        "next call.",
        reason);
  }
  session.sign_in.expired_reason = std::move(reason);
}

bool session_heal_if_expired(GameSession& session) {
  SignInState& state = session.sign_in;
  Clock& clock = session.services.clock;
  if (!state.expired_reason) return false;
  if (state.last_heal_attempt_at > clock.now() - kHealSpacingMinutes * 60) return false;

  state.last_heal_attempt_at = clock.now();
  kLog.warn(
      "Signing in to the game again: the session had expired ({}). If you are playing this account "
      "right now, the game will offer to reconnect; Velmor will not do this again for {} minutes.",
      *state.expired_reason, kHealSpacingMinutes);
  session.services.board.auth_status_mark_expired("game session expired outside a career");
  try {
    session_reauth(session);
  } catch (const Error& error) {
    kLog.warn(
        "Signing in again failed ({}). Velmor tries again in {} minutes; restarting Velmor also "
        "signs in.",
        error.what(), kHealSpacingMinutes);
    return false;
  }
  state.expired_reason.reset();
  state.last_heal_at = clock.now();
  kLog.info("Signed in to the game again - carrying on.");
  return true;
}

}  // namespace velmor::game
