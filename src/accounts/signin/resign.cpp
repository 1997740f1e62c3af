#include "accounts/signin/resign.h"

#include <algorithm>

#include "accounts/signin/active_account.h"
#include "core/log/log.h"
#include "core/text/text.h"
#include "game/api/game_error.h"
#include "game/signin/session_heal.h"
#include "game/signin/sign_in_flow.h"

namespace velmor::accounts {
namespace {

constexpr double kTransientBackoffSeconds = 120;
constexpr std::string_view kPassingSteamTroubles[] = {
    "Busy",         "TRANSIENT",  "timed out", "NoConnection", "ServiceUnavailable",
    "TryAnotherCM", "ECONNRESET", "ETIMEDOUT"};

bool is_transient(const Error& error) {
  using enum game::SigninStatus;
  const game::SigninStatus status = game::signin_status_of_error(error);
  if (status != SteamSignin) return status == Throttled || status == Failed;
  return std::ranges::any_of(kPassingSteamTroubles, [&](std::string_view trouble) {
    return contains(error.message(), trouble);
  });
}

std::string taken_over_text(const Error& error) {
  return fmt::format(
      "[-] Another sign-in is holding this game account right now: Velmor signed in again and the "
      "game ended that session at once. Something else is signed in to it - another Steam account "
      "that holds this account, the game client, or a second Velmor. Sign that one out (or give "
      "each one its own game account), then start the run again here. ({})",
      error.message());
}

}  // namespace

bool ResignRecord::resign_after_expiry() {
  report("[*] The game session expired mid-run - signing in again...", false);
  staged_.reset();
  transient_ = false;
  try {
    game::SignedIn fresh = game::sign_in_flow(system_.sign_in_context());
    fresh.reply = account_store_sign_in_sync(system_, *fresh.session, fresh.reply).reply;
    staged_ = std::move(fresh);
    return true;
  } catch (const Error& error) {
    // A session that ends as soon as it is opened is being taken by somebody else.
    const bool taken_over = game::session_expired_error(error);
    transient_ = !taken_over && is_transient(error);
    report(taken_over ? taken_over_text(error)
                      : "[-] Could not sign in again automatically: " + error.message(),
           true);
    return false;
  }
}

std::optional<DynValue> ResignRecord::take_resign_result() {
  auto staged = std::exchange(staged_, std::nullopt);
  if (!staged) return std::nullopt;
  system_.game.client.session_install(std::move(staged->session));
  return std::move(staged->reply);
}

double ResignRecord::resign_backoff_seconds() const {
  return transient_ ? kTransientBackoffSeconds : 0;
}

void ResignRecord::report(std::string_view text, bool failed) const {
  log_print(text);
  if (needs_attention_) needs_attention_(text, failed);
}

std::optional<std::string> empty_account_guard(game::GameClient& client) {
  const auto session = client.lock();
  try {
    if (!client.session_is_signed_in()) throw game::not_logged_in();
    game::session_reauth(*session);
    return std::nullopt;
  } catch (const Error& error) {
    return error.message();
  }
}

}  // namespace velmor::accounts
