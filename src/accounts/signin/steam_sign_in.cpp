#include "accounts/signin/steam_sign_in.h"

#include "core/log/log.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "game/secrets/state_file.h"
#include "game/signin/signup_records.h"
#include "game/steam/login_failure.h"

namespace velmor::accounts {
namespace {

constexpr Logger kLog("flows");

using Outcome = game::SteamSignInOutcome;

// Nothing when Steam no longer accepts the token.
std::optional<Outcome> sign_in_with_token(game::SteamSigninContext& steam,
                                          const game::SteamLoginRequest& request) {
  const auto run = game::run_steam_login(steam, game::ownership_login_request(request));
  if (run.exit_code == 0) return game::steam_sign_in_save(steam, run.out, request);
  if (contains(run.err, "REFRESH_TOKEN_DEAD")) return std::nullopt;
  steam.store.steam_session_keep(run.out, request.username);
  throw game::steam_login_error_kind(steam, run.err);
}

Outcome sign_in_with_password(game::SteamSigninContext& steam,
                              const game::SteamLoginRequest& request) {
  if (request.password.empty()) {
    throw game::SteamLoginError(
        "Enter your Steam password - there is no saved Steam session for this account on this PC "
        "yet.",
        "NO_PASSWORD");
  }
  const auto run = game::run_steam_login(steam, game::ownership_login_request(request));
  if (run.exit_code == 0) return game::steam_sign_in_save(steam, run.out, request);
  steam.store.steam_session_keep(run.out, request.username);
  throw game::steam_login_failure_explain(steam, run.err);
}

Outcome steam_sign_in(game::SteamSigninContext& steam, const std::string& username,
                      const SteamCredentials& given) {
  game::SteamAccount saved = steam.store.account();
  const bool is_saved_user = game::steam_username_equal(saved.username, username);
  if (!is_saved_user) saved = {};

  const std::string_view typed_secret = py_strip(given.shared_secret);
  game::SteamLoginRequest request;
  request.username = username;
  request.guard_code = game::steam_guard_code_normalize(given.code);
  request.shared_secret = typed_secret.empty() ? saved.shared_secret : typed_secret;

  if (given.password.empty() && request.guard_code.empty()) {
    request.refresh_token = saved.refresh_token.empty() ? steam.store.orphan_refresh_token(username)
                                                        : saved.refresh_token;
  }
  if (!request.refresh_token.empty()) {
    if (const auto outcome = sign_in_with_token(steam, request)) return *outcome;
    if (is_saved_user) steam.store.steam_session_update({{"refresh_token", ""}});
    steam.store.steam_orphan_refresh_forget(username);
    kLog.info("the saved Steam session was refused - signing in with the password");
    request.refresh_token.clear();
  }
  request.password = given.password.empty() ? saved.password : given.password;
  return sign_in_with_password(steam, request);
}

std::string username_masked(std::string_view username) {
  const size_t length = char_count(username);
  const size_t head = length >= 5 ? 2 : length >= 3 ? 1 : 0;
  const size_t tail = length >= 5 ? 1 : 0;
  std::string masked(py_str_prefix(username, head));
  for (size_t place = head; place < length - tail; ++place) masked += "•";
  return masked.append(py_str_tail(username, tail));
}

}  // namespace

Outcome steam_session_refresh(game::SteamSigninContext& steam,
                              const SteamCredentials& credentials) {
  const std::string username(py_strip(credentials.username));
  if (username.empty()) throw game::SteamLoginError("Enter your Steam username.", "NO_LOGIN");
  const Outcome outcome = steam_sign_in(steam, username, credentials);
  game::signup_records_clear(steam.data_folder);
  return outcome;
}

DynObject steam_ownership_check(const game::SteamSigninContext& steam) {
  const game::CooldownState cooldown = steam.cooldown.login_cooldown_check();
  const game::SteamAccount account = steam.store.account();
  const auto expiry = steam.store.steam_token_expiry();
  const bool checked =
      game::json_object_file_load(steam.store.path())["ownership_checked"].truthy();
  return {{"ready", account.has_credentials() && (account.owns_global || !checked)},
          {"steam_linked", account.has_credentials()},
          {"username_masked", username_masked(account.username)},
          {"steam_id_tail", steam_id_tail(account.steam_id)},
          {"owns_global", account.owns_global},
          {"owns_jp", account.owns_jp},
          {"refresh_expires_in_s", expiry ? DynValue(saturating_int(*expiry)) : nullptr},
          {"cooldown", DynObject{{"seconds_left", saturating_int(cooldown.seconds_left)},
                                 {"strikes", cooldown.strikes}}}};
}

void steam_sign_in_forget(game::SteamSigninContext& steam) {
  steam.store.steam_session_delete();
  steam.ticket_cache.store(std::nullopt);
}

std::string steam_id_tail(std::string_view steam_id) {
  return std::string(py_str_tail(steam_id, 4));
}

}  // namespace velmor::accounts
