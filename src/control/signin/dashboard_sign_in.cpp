/*
 * Carries out the dashboard's sign-in and sign-out requests and words the answers. Both sign-in
 * paths first ask who holds the game session and end in active_account_sign_in, which makes the
 * new session the program's own. They differ in when the old session goes: the Steam path keeps it
 * until Steam has accepted the login, the game path drops it up front. Sign-in errors are worded
 * by steam_guard_outcome, and those of the game sign-in also stay behind as attention for
 * session_report.
 */
#include "control/signin/dashboard_sign_in.h"

#include <algorithm>

#include "accounts/store/account_view.h"
#include "core/log/log.h"
#include "core/text/numbers.h"
#include "core/time/clock.h"
#include "core/value/refusal.h"
#include "core/value/value.h"
#include "game/signin/sign_in_flow.h"
#include "game/steam/steam_errors.h"

namespace velmor::control {
namespace {

constexpr Logger kLog("auth");
constexpr double kSignOutWaitSeconds = 6;
constexpr double kSignOutPollSeconds = 0.1;

std::string error_text_or_kind(const Error& error) {
  return error.message().empty() ? error.kind() : error.message();
}

// Both cases set needs_2fa; code_rejected tells a refused code from one not yet given.
DynObject guard_outcome(bool rejected) {
  return {{"success", false},
          {"needs_2fa", true},
          {"code_rejected", rejected},
          {"detail", rejected ? "Steam rejected that Steam Guard code. Codes expire quickly - open "
                                "your authenticator or email and enter the current one. Do not "
                                "re-send the same code; repeated rejected attempts get the account "
                                "rate-limited."
                              : "Steam wants a Steam Guard code - enter the one from your email or "
                                "the Steam Mobile app."}};
}

// retry_after carries the seconds, while the text rounds down to minutes with a floor of one: 150
// seconds read as 2 minutes, 45 seconds as 1 and not 0.
DynObject throttle_outcome(const game::CooldownState& cooldown) {
  const i64 seconds = saturating_int(cooldown.seconds_left);
  return {{"success", false},
          {"throttled", true},
          {"retry_after", seconds},
          {"detail",
           fmt::format("Steam is rate-limiting logins for this account (attempt {}). Velmor will "
                       "wait about {} minute(s) before trying again — logging in repeatedly now "
                       "makes the block last longer. Leave Velmor open; it keeps using your saved "
                       "session in the meantime.",
                       cooldown.strikes, std::max<i64>(seconds / 60, 1))}};
}

DynValue seat_of(i64 viewer_id, std::string_view name, bool empty) {
  return DynObject{{"viewer_id", viewer_id}, {"name", name}, {"empty", empty}};
}

// Fills the reply as the steps succeed. The seat goes in once the game has answered, so it
// survives a later throw, while success is set only by the last update.
void seat_sign_in(accounts::AccountSystem& accounts, DynObject& reply) {
  game::SignedIn signed_in = game::seat_device_reopen(accounts.sign_in_context());
  // Must be read before signed_in is moved into active_account_sign_in.
  const i64 viewer_id = signed_in.session->identity.viewer_id;
  const std::string name = accounts::user_info_name(signed_in.reply);
  reply.set("seat", seat_of(viewer_id, name, false));
  accounts::account_store_add_signed_in(accounts, viewer_id, name);

  const SignInResult result = active_account_sign_in(accounts, std::move(signed_in));
  const auto saved = accounts.store.account_by_slug(accounts::account_slug_get(result.account));
  std::string detail = fmt::format("Signed in as {}.", py_str_or(result.account["label"], name));
  // A data link state is present when the session is not the active account's; the user is told so
  // even though the sign-in succeeded.
  if (result.data_link_state.truthy()) detail += " " + result.data_link_state["message"].text();
  reply.update({{"account", accounts::account_view_build(accounts.store, accounts.states,
                                                         py_or(saved, result.account))},
                {"attention", result.data_link_state},
                {"success", true},
                {"owns_global", true},
                {"detail", detail}});
}

void seat_failure_report(accounts::AccountSystem& accounts, const Error& error, DynObject& reply) {
  const DynObject outcome = steam_guard_outcome(error, accounts.game.steam.cooldown);
  std::string detail = outcome["detail"].text();
  // An empty seat is reported as such whatever owns_global says. The hint about a missing game is
  // for other failures, with the first error kept in brackets; when owns_global is true the error
  // text stands alone.
  if (const auto* empty = dynamic_cast<const game::EmptySeatError*>(&error)) {
    reply.set("seat", seat_of(empty->viewer_id, "", true));
  } else if (!reply["owns_global"].truthy()) {
    detail = fmt::format(
        "Signed in to Steam, but the game did not accept this Steam account - it may not own "
        "Umamusume (Global). Add the game to this account in Steam, or sign in with the account "
        "that has it. ({})",
        detail);
  }
  reply.update({{"detail", detail},
                {"needs_2fa", outcome["needs_2fa"].truthy()},
                {"code_rejected", outcome["code_rejected"].truthy()}});
  // Outlasts this reply: session_report gives it out as signin_problem while there is no session.
  accounts.attention.signin_attention_set(game::signin_status_of_error(error), detail);
}

// A blank user name means no Steam login, even with a password beside it. With a name, any secret
// given forces one; the name alone does so only if the saved account has another name or no
// credentials.
bool needs_steam_sign_in(const game::SteamStore& store, const accounts::SteamCredentials& given) {
  if (py_strip(given.username).empty()) return false;
  if (!given.password.empty() || !given.code.empty() || !given.shared_secret.empty()) return true;
  const game::SteamAccount saved = store.account();
  return !game::names_match_loose(saved.username, given.username) || !saved.has_credentials();
}

std::string_view game_sign_in_refusal(SessionHolder holder) {
  if (holder == SessionHolder::BootSignIn) return kStillSigningInText;
  if (holder == SessionHolder::AccountAction) {
    return "An account switch or visit is in progress - wait for it to finish, then sign in.";
  }
  return "Stop the bot before signing in again - signing in replaces the game session it is using.";
}

// True while any of the three is still going, whether or not it has noticed a stop request.
bool run_is_ending(const WorkRegistry& work) {
  const WorkStatus status = work.work_registry_status();
  return status.run.running || status.career_loop || status.independent_training;
}

}  // namespace

DynValue steam_sign_in_worker(SignInHost& host, const accounts::SteamCredentials& credentials) {
  DynObject reply{{"success", false}, {"needs_2fa", false},  {"code_rejected", false},
                  {"detail", ""},     {"steam_id_tail", ""}, {"owns_global", false},
                  {"seat", nullptr},  {"account", nullptr},  {"attention", nullptr}};
  if (const auto why =
          sign_in_refusal(host, "signing in to Steam (signing in replaces the game session)")) {
    reply.set("detail", *why);
    return reply;
  }
  game::SteamSigninContext& steam = host.accounts.game.steam;
  try {
    const game::SteamSignInOutcome outcome = accounts::steam_session_refresh(steam, credentials);
    reply.update({{"steam_id_tail", accounts::steam_id_tail(outcome.steam_id)},
                  {"owns_global", outcome.owns_global}});
  } catch (const Error& error) {
    reply.update(steam_guard_outcome(error, steam.cooldown));
    return reply;
  }
  // The old session goes only now that Steam has accepted the login. False keeps the session
  // statistics.
  session_state_reset(host, false);
  // A separate try, since the Steam half is done: steam_id_tail stays in the reply even when the
  // game refuses.
  try {
    seat_sign_in(host.accounts, reply);
  } catch (const Error& error) {
    seat_failure_report(host.accounts, error, reply);
  }
  return reply;
}

DynValue game_sign_in_worker(SignInHost& host, const accounts::SteamCredentials& credentials,
                             const game::SteamTicket& ticket) {
  if (const SessionHolder holder = session_holder(host); holder != SessionHolder::Nobody) {
    return refusal_reply(game_sign_in_refusal(holder));
  }
  // The old session goes before the first login attempt, so a failure below does not bring it
  // back. The run history stays, which session_state_reset would clear.
  signin_client_reset(host);
  accounts::AccountSystem& accounts = host.accounts;
  game::SteamSigninContext& steam = accounts.game.steam;
  try {
    if (needs_steam_sign_in(steam.store, credentials)) {
      accounts::steam_session_refresh(steam, credentials);
    }
    std::optional<game::SteamTicket> provided;
    if (ticket.complete()) {
      kLog.info("Using provided Steam ticket");
      provided = ticket;
    }
    const bool reuse_saved = credentials.password.empty() && credentials.code.empty();
    SignInResult result = active_account_sign_in(
        accounts, game::sign_in_flow(accounts.sign_in_context(), reuse_saved, provided));
    result.home_data.set("signin_attention", std::move(result.data_link_state));
    return std::move(result.home_data);
  } catch (const Error& error) {
    accounts.game.client.quick_pacing_set(false);
    accounts.attention.signin_attention_set(game::signin_status_of_error(error),
                                            error_text_or_kind(error));
    return steam_guard_outcome(error, steam.cooldown);
  }
}

DynValue steam_sign_out(SignInHost& host) {
  if (const auto why = sign_in_refusal(host, "signing out of Steam")) return refusal_reply(*why);
  // Only an OsError becomes an answer here; other errors go on to the caller.
  try {
    accounts::steam_sign_in_forget(host.accounts.game.steam);
  } catch (const OsError& error) {
    return refusal_reply("The saved Steam sign-in could not be deleted: " + error.message());
  }
  return DynObject{{"success", true}};
}

void game_sign_out(SignInHost& host) {
  if (host.stop_work) host.stop_work();
  host.run_state.request_stop();
  // Both stop requests are out before the wait starts, so the work winds down within the same 6
  // seconds. A true result from the wait below ends it early.
  const double deadline = host.wall_clock.monotonic() + kSignOutWaitSeconds;
  while (run_is_ending(host.work) && host.wall_clock.monotonic() < deadline) {
    if (host.wall_clock.wait(host.stopping, kSignOutPollSeconds)) break;
  }
  // Also reached when the wait ran out; the stop request then stays set for a run or career loop
  // that has not ended.
  session_state_reset(host, true);
}

DynObject steam_guard_outcome(const Error& failure, const game::LoginCooldown& cooldown) {
  // A Steam Guard request keeps these words when another error wraps it.
  const std::string& text = failure.message();
  // The text is searched before the type is asked, because a wrapping error has a type of its own.
  // The rejected marker comes first, so a message holding both counts as rejected.
  if (contains(text, "STEAM_GUARD_REJECTED")) return guard_outcome(true);
  if (contains(text, "STEAM_GUARD_REQUIRED")) return guard_outcome(false);
  if (dynamic_cast<const game::EmptySeatError*>(&failure)) {
    return {{"success", false}, {"empty_seat", true}, {"detail", text}};
  }
  if (dynamic_cast<const game::SteamThrottleError*>(&failure)) {
    return throttle_outcome(cooldown.login_cooldown_check());
  }
  return refusal_reply(error_text_or_kind(failure));
}

}  // namespace velmor::control
