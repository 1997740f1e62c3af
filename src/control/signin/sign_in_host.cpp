/*
 * Decides whether the game session may be replaced, clears what belongs to the old one, and takes
 * in the new one. Callers ask session_holder or sign_in_refusal first, then reset, then pass the
 * signed-in session to active_account_sign_in, which installs it through session_adopt.
 */
#include "control/signin/sign_in_host.h"

#include "accounts/home/home_refresh.h"
#include "accounts/store/data_link_state.h"
#include "career/start/career_clock.h"
#include "core/log/log.h"
#include "core/settings/settings_store.h"
#include "core/time/clock.h"

namespace velmor::control {
namespace {

constexpr Logger kLog("velmor.system");
constexpr double kBootSignInWaitSeconds = 45;
constexpr double kBootSignInPollSeconds = 0.25;

// True at once when no launch sign-in is registered. It is false after 45 seconds, or sooner when
// the wait reports a stop, and session_holder then names the launch sign-in as the holder.
bool boot_sign_in_ends(const SignInHost& host) {
  const double deadline = host.wall_clock.monotonic() + kBootSignInWaitSeconds;
  while (host.work.is_registered(WorkKind::BootSignIn)) {
    if (host.wall_clock.monotonic() >= deadline) return false;
    if (host.wall_clock.wait(host.stopping, kBootSignInPollSeconds)) return false;
  }
  return true;
}

// A failure is only logged, so that the rest of the reset still happens.
void session_statistics_restart(SignInHost& host) {
  try {
    host.run_state.session()->store.begin_next_session(host.accounts.clock.now());
  } catch (const Error& error) {
    log_print("session stats not reset: {}", error.message());
  }
}

void career_clock_clear_logged(SettingsStore& settings) {
  try {
    career::career_clock_reset(settings);
  } catch (const Error& error) {
    kLog.warn("the career clock could not be cleared: {}", error.message());
  }
}

}  // namespace

SessionHolder session_holder(const SignInHost& host) {
  if (!boot_sign_in_ends(host)) return SessionHolder::BootSignIn;
  // Asked before the general check, so an account action gets its own refusal text even while
  // other work is busy.
  if (host.work.account_action_running()) return SessionHolder::AccountAction;
  const bool is_busy = host.work.work_busy_check({.count_it_and_collects = true});
  return is_busy ? SessionHolder::Runner : SessionHolder::Nobody;
}

std::optional<std::string> sign_in_refusal(const SignInHost& host, std::string_view action) {
  switch (session_holder(host)) {
    case SessionHolder::BootSignIn: return std::string(kStillSigningInText);
    case SessionHolder::AccountAction:
      return fmt::format(
          "An account switch, visit or claim is in progress - wait for it to finish before {}.",
          action);
    case SessionHolder::Runner:
      return fmt::format(
          "Stop the bot (career, Independent Training or dailies) before {} - it is using the game "
          "session.",
          action);
    case SessionHolder::Nobody: break;
  }
  return std::nullopt;
}

void signin_client_reset(SignInHost& host) {
  accounts::AccountSystem& accounts = host.accounts;
  accounts.game.client.session_install(nullptr);
  // The selection is read from the settings, so it survives the loss of the cached one.
  accounts.dashboard.reset(accounts::selection_or_default(*accounts.settings.snapshot()));
}

void session_state_reset(SignInHost& host, bool new_account) {
  signin_client_reset(host);
  host.run_state.clear_run_history();
  // A run that has not yet come to the stop request must still find it.
  const WorkStatus work = host.work.work_registry_status();
  // Otherwise the old request would still be standing when the next run starts. After a
  // game_sign_out whose 6 seconds ran out with a career loop going, it is left in place.
  if (!work.run.running && !work.career_loop) host.run_state.clear_stop();

  if (new_account) session_statistics_restart(host);
  career_clock_clear_logged(host.accounts.settings);
  if (host.on_session_reset) host.on_session_reset(new_account);
}

DynValue session_adopt(accounts::AccountSystem& accounts,
                       std::unique_ptr<game::GameSession> session, const DynValue& load_reply) {
  // Installed before the refresh, which works through accounts and is given no session of its own.
  // If the refresh throws, the session stays installed.
  accounts.game.client.session_install(std::move(session));
  DynValue home_data = accounts::home_data_refresh(accounts, load_reply);
  accounts::account_snapshot_write(accounts, load_reply, home_data);
  return home_data;
}

SignInResult active_account_sign_in(accounts::AccountSystem& accounts, game::SignedIn signed_in) {
  accounts::SignedInAccount reached =
      accounts::sign_in_active_account(accounts, *signed_in.session, signed_in.reply);
  // Read after the move to the active account and before the session is given away below.
  const i64 viewer_id = signed_in.session->identity.viewer_id;
  // Braces evaluate from left to right, so the link state is looked up after the session has been
  // adopted.
  return {std::move(reached.account),
          session_adopt(accounts, std::move(signed_in.session), reached.reply),
          reached.not_active ? accounts::data_link_state(accounts.store, viewer_id) : nullptr};
}

}  // namespace velmor::control
