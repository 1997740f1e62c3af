/*
 * Repeats a call once after a fresh sign-in, when its error carries an expired-session code. The
 * second run stands outside the try block, so its failure cannot start another round.
 */
#include "game/client/sign_in_once.h"

#include "core/log/log.h"
#include "game/api/game_error.h"
#include "game/api/result_codes.h"

namespace velmor::game {

SignInAgainFailed::SignInAgainFailed(std::string_view why)
    : Error("RuntimeError", "Refresh failed: " + std::string(why)) {}

DynObject with_one_sign_in(const std::function<DynObject()>& call,
                           const std::function<void(const Error&)>& announce,
                           const SignInAgain& sign_in_again) {
  try {
    return call();
  } catch (const Error& error) {
    // Rethrows the original error before anything is announced or signed in.
    if (!game_error_has_code(error, result_code::kTokenExpiredCodes)) throw;
    announce(error);
  }
  if (const auto failure = sign_in_again()) throw SignInAgainFailed(*failure);
  return call();
}

void token_expired_announce(const Error&) {
  log_print("[!] Token expired (391/201). Attempting to refresh...");
}

}  // namespace velmor::game
