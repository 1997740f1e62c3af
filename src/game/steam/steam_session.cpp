#include "game/steam/steam_session.h"

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/value/value.h"
#include "game/secrets/state_file.h"
#include "game/steam/helper_result.h"
#include "game/steam/login_failure.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("flows");

constexpr double kRenewWithinSeconds = 6 * 3600;
constexpr double kRenewalSpacingSeconds = 3 * 3600;

enum class LoginWith { Token, Password };

SteamTicket accept_ticket(SteamSigninContext& steam, std::string_view helper_output) {
  const DynValue result = helper_result_parse(helper_output);
  const SteamTicket ticket{py_str_or_empty(result["steam_id"]),
                           py_str_or_empty(result["session_ticket"])};
  if (!ticket.complete()) {
    throw SteamLoginError("Steam signed in but issued no game ticket. Try again in a moment.",
                          "FAILED");
  }
  DynObject updates{{"steam_id", ticket.steam_id}};
  if (result["refresh_token"].truthy()) updates.set("refresh_token", result["refresh_token"]);
  steam.store.steam_session_update(updates);
  steam.cooldown.login_cooldown_clear();
  steam.board.auth_minting_note();
  steam.ticket_cache.store(ticket);
  return ticket;
}

SteamTicket steam_session_renew(SteamSigninContext& steam, const SteamAccount& account,
                                LoginWith way) {
  SteamLoginRequest request{.username = account.username, .shared_secret = account.shared_secret};
  if (way == LoginWith::Token) {
    request.refresh_token = account.refresh_token;
  } else {
    request.password = account.password;
  }
  const auto run = run_steam_login(steam, request);
  if (run.exit_code == 0) return accept_ticket(steam, run.out);

  const bool kept = steam.store.steam_session_keep(run.out, account.username);
  if (!kept && way == LoginWith::Token && contains(run.err, "REFRESH_TOKEN_DEAD")) {
    steam.store.steam_session_update({{"refresh_token", ""}});
    kLog.info("the saved Steam session was refused (expired or revoked) - cleared it");
    if (account.has_password_login()) {
      return steam_session_renew(steam, account, LoginWith::Password);
    }
  }
  throw steam_login_failure_explain(steam, run.err);
}

// Whether to renew now; an attempt that is due is noted, whatever comes of it.
bool claim_early_renewal(SteamSigninContext& steam) {
  const auto seconds_left = steam.store.steam_token_expiry();
  if (!seconds_left || *seconds_left >= kRenewWithinSeconds) return false;

  const Path record = steam.data_folder / "steam_renewal_attempt.json";
  const double now = steam.clock.now();
  const double last = try_float(json_object_file_load(record)["at"]).value_or(0);
  if (now - last < kRenewalSpacingSeconds) return false;
  attempt([&] { write_json_file(record, DynObject{{"at", now}}); });
  return true;
}

std::optional<SteamTicket> renew_early(SteamSigninContext& steam, const SteamAccount& account) {
  try {
    SteamTicket ticket = steam_session_renew(steam, account, LoginWith::Password);
    kLog.info("Steam session renewed ahead of its expiry.");
    return ticket;
  } catch (const Error& error) {
    kLog.info("Steam session renewal did not happen ({}) - keeping the current session.",
              py_str_prefix(error.message(), 120));
    return std::nullopt;
  }
}

}  // namespace

SteamSignInOutcome steam_sign_in_save(SteamSigninContext& steam, std::string_view helper_output,
                                      const SteamLoginRequest& given) {
  const DynValue result = helper_result_parse(helper_output);
  const SteamSignInOutcome outcome{.steam_id = py_str_or_empty(result["steam_id"]),
                                   .owns_global = result["owns_global"].truthy(),
                                   .owns_jp = result["owns_jp"].truthy()};
  if (outcome.steam_id.empty()) {
    throw SteamLoginError("Steam signed in but did not say which account. Try again in a moment.",
                          "FAILED");
  }
  const bool same_user = steam_username_equal(steam.store.account().username, given.username);
  DynObject updates{{"username", given.username},
                    {"steam_id", outcome.steam_id},
                    {"owns_global", outcome.owns_global},
                    {"owns_jp", outcome.owns_jp},
                    {"ownership_checked", true}};
  const auto update_secret = [&](std::string_view name, const std::string& value) {
    if (!value.empty() || !same_user) updates.set(name, value);
  };
  update_secret("password", given.password);
  update_secret("shared_secret", given.shared_secret);
  update_secret("refresh_token", py_str_or(result["refresh_token"], given.refresh_token));
  if (steam.store.steam_session_read()["orphan_refresh"].truthy()) {
    updates.set("orphan_refresh", DynObject{});
  }
  steam.store.steam_session_update(updates);

  if (!same_user) steam.ticket_cache.store(std::nullopt);
  steam.cooldown.login_cooldown_clear();
  const bool kept = !steam.store.account().refresh_token.empty();
  kLog.info("Signed in to Steam (account ...{}){}.", py_str_tail(outcome.steam_id, 4),
            kept ? " - the session is saved, no password needed next time" : "");
  return outcome;
}

SteamTicket steam_ticket_fresh(SteamSigninContext& steam) {
  SteamAccount account = steam.store.account();
  if (!account.has_credentials()) {
    throw SteamLoginError(
        "No Steam account is signed in on this profile. Sign in to Steam once; after that Velmor "
        "reuses the saved session on its own.",
        "NO_LOGIN");
  }
  if (account.has_password_login() && claim_early_renewal(steam)) {
    if (auto ticket = renew_early(steam, account)) return *ticket;
    account = steam.store.account();
  }
  return steam_session_renew(
      steam, account, account.refresh_token.empty() ? LoginWith::Password : LoginWith::Token);
}

std::optional<SteamTicket> steam_ticket_mint(SteamSigninContext& steam) {
  try {
    return steam_ticket_fresh(steam);
  } catch (const Error& error) {
    kLog.warn("Could not mint a fresh Steam ticket: {}", py_str_prefix(error.message(), 200));
    return std::nullopt;
  }
}

}  // namespace velmor::game
