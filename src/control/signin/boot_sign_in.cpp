/*
 * Tries at program start to reuse a saved sign-in, so that the user need not sign in by hand. It
 * opens a session, reaches the active account, hands the session to the application and then, if
 * nothing blocks it, calls the resume hook. Each stage runs only if the one before succeeded, and
 * a failure ends in log lines that send the user to the Web UI.
 */
#include "control/signin/boot_sign_in.h"

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "game/signin/saved_sign_in.h"
#include "game/signin/sign_in_flow.h"

namespace velmor::control {
namespace {

constexpr Logger kLog("boot");

struct BootSession {
  std::unique_ptr<game::GameSession> session;
  accounts::SignedInAccount reached;
};

// Either is enough to try: a saved state file or stored Steam credentials.
bool has_saved_sign_in(const game::GameSystem& game) {
  return path_exists(game::auth_state_path(game.services.data_folder)) ||
         game.steam.store.account().has_credentials();
}

void success_report(const accounts::GameAccountStore& store,
                    const accounts::SignedInAccount& reached) {
  const auto label_or = [&](std::string_view fallback) {
    return accounts::account_label_get(reached.account, fallback);
  };
  if (!reached.not_active) {
    kLog.info("[+] Signed in to {} headlessly.", label_or("the account"));
    return;
  }
  kLog.info(
      "[!] Signed in to {} (it holds the Steam seat). The active account {} cannot be reached yet "
      "- save its Data Link password, or make {} the active account. Nothing will run until then.",
      label_or("the seat account"), accounts::account_label_get(store.account_store_active(), "?"),
      label_or("it"));
}

// The same text goes to the dashboard's attention notice and to the log. Only the Steam Guard case
// replaces the error's own message.
void failure_report(accounts::AccountSystem& accounts, const Error& error) {
  using enum game::SigninStatus;
  const game::SigninStatus status = game::signin_status_of_error(error);
  const std::string text =
      status == SteamGuard ? "Steam wants a Steam Guard code - sign in to Steam from the Web UI."
                           : error.message();
  accounts.attention.signin_attention_set(status, text);
  if (status == AppVersion) accounts.dashboard.lock()->last_auth_error = "214";

  // These statuses are logged without the prefix, as their text already says what happened.
  const bool speaks_for_itself = is_one_of(status, Throttled, SteamGuard, EmptySeat);
  kLog.warn("[-] {}{}", speaks_for_itself ? "" : "Boot sign-in did not complete: ", text);
  log_print("[!] The saved session could not be reused - sign in from the Web UI.");
}

std::optional<BootSession> saved_session_open(accounts::AccountSystem& accounts) {
  try {
    game::SignedIn signed_in = game::sign_in_flow(accounts.sign_in_context());
    auto reached = accounts::sign_in_active_account(accounts, *signed_in.session, signed_in.reply);
    success_report(accounts.store, reached);
    return BootSession{std::move(signed_in.session), std::move(reached)};
  } catch (const Error& error) {
    failure_report(accounts, error);
    return std::nullopt;
  }
}

bool session_preload(SignInHost& host, BootSession& boot) {
  log_print("[*] Pre-loading the signed-in session...");
  try {
    // Raised as an error so that a shutdown takes the same way out as a failed hand-over: it is
    // logged, the session is not adopted and the caller stops.
    if (host.stopping.raised()) throw runtime_error("the app is shutting down");
    // The session is moved out here, so boot.session must not be used afterwards. The caller still
    // reads boot.reached.
    session_adopt(host.accounts, std::move(boot.session), boot.reached.reply);
  } catch (const Error& error) {
    log_print("[-] Backend pre-load error: {}", error.message());
    log_print("[-] Backend pre-load failed. You will need to sign in on the Web UI.");
    return false;
  }
  log_print("[+] Signed-in session ready.");
  return true;
}

}  // namespace

// The outer catch keeps any standard exception from leaving the boot sign-in.
void boot_signin_run(SignInHost& host) try {
  if (!has_saved_sign_in(host.accounts.game)) {
    kLog.info(
        "[*] First run - nothing to sign in with yet. Opening the Web UI so you can sign in to "
        "Steam.");
    return;
  }
  auto boot = saved_session_open(host.accounts);
  // The order matters: a session for the seat's account is still adopted when the active account
  // can't be reached, but nothing is resumed on it.
  if (!boot || !session_preload(host, *boot) || boot->reached.not_active) return;
  // The hook may be empty, and a block reason of any kind holds the resume back.
  if (host.resume_at_start && !accounts::signed_in_start_block_reason(host.accounts)) {
    host.resume_at_start();
  }
} catch (const std::exception& error) {
  log_print("[-] Boot sign-in error: {}", error.what());
}

}  // namespace velmor::control
