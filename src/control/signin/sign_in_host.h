// The game session as a whole: when it may be replaced, and what goes and comes with it.
#pragma once

#include <functional>

#include "accounts/signin/active_account.h"
#include "control/registry/work_registry.h"
#include "core/sync/stop_signal.h"

namespace velmor::control {

struct SignInHost {
  accounts::AccountSystem& accounts;
  WorkRegistry& work;
  career::RunState& run_state;
  // For waiting on other threads, whose work takes real time.
  Clock& wall_clock;
  const StopSignal& stopping;

  // Each of these may be empty.
  // Asks all work that uses the session to end, besides the run itself; does not wait.
  std::function<void()> stop_work{};
  // Forgets what else was kept about the session; more of it for a new account.
  std::function<void(bool new_account)> on_session_reset{};
  // Takes up the work that the last run left, once the sign-in at launch has gone through.
  std::function<void()> resume_at_start{};
};

// What stands in the way of replacing the session.
enum class SessionHolder { Nobody, BootSignIn, AccountAction, Runner };

// Gives the sign-in at launch some time to end first. It reserves nothing.
SessionHolder session_holder(const SignInHost& host);

inline constexpr std::string_view kStillSigningInText =
    "Velmor is still signing in from launch - give it a few seconds.";

// Why `action` must wait, in words for the user.
std::optional<std::string> sign_in_refusal(const SignInHost& host, std::string_view action);

// Drops the session and all that is cached of it, and puts the saved selection back.
void signin_client_reset(SignInHost& host);
// Likewise, with the run history and the career clock; for a new account the statistics too.
void session_state_reset(SignInHost& host, bool new_account);

// Makes the session the program's own and answers its home data.
DynValue session_adopt(accounts::AccountSystem& accounts,
                       std::unique_ptr<game::GameSession> session, const DynValue& load_reply);

struct SignInResult {
  accounts::GameAccount account;
  DynValue home_data;
  DynValue data_link_state;  // Null when the session is the active account's.
};

// The last steps of a sign-in: on to the active account, then session_adopt.
SignInResult active_account_sign_in(accounts::AccountSystem& accounts, game::SignedIn signed_in);

}  // namespace velmor::control
