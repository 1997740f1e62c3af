#include "game/steam/steam_login.h"

#include "core/files/files.h"
#include "core/log/redaction.h"
#include "core/text/regex.h"
#include "core/text/unicode.h"
#include "core/value/value.h"

namespace velmor::game {
namespace {

using platform::ChildOutput;

constexpr const char* kGameAppId = "3224770";
constexpr int kOwnershipLoginSeconds = 150;

constexpr int kExitNeedGuard = 2;
constexpr int kExitThrottled = 3;
constexpr int kExitGuardRejected = 4;
constexpr i64 kLoginDeniedThrottle = 87;

constexpr int kReplacedRetries = 2;
constexpr double kReplacedPauseSeconds = 2.5;
constexpr size_t kStderrTailKept = 400;

void refuse_during_cooldown(SteamSigninContext& steam) {
  const auto [strikes, seconds_left] = steam.cooldown.login_cooldown_check();
  if (seconds_left <= 0) return;
  const i64 seconds = saturating_int(seconds_left);
  steam.board.auth_status_set(AuthStage::Throttled,
                              fmt::format("{}s left on the Steam backoff", seconds));
  throw SteamThrottleError(
      fmt::format("Steam is rate-limiting logins — {}s left on the backoff (attempt {}). Velmor "
                  "will use the saved session meanwhile.",
                  seconds, strikes),
      kLoginDeniedThrottle);
}

// Every variable is set, even when empty, so that none is ever inherited.
platform::ChildCommand helper_command(const SteamSigninContext& steam, const NodeRuntime& node,
                                      const SteamLoginRequest& request) {
  std::vector<std::string> args = {node.path, "-"};
  if (!request.username.empty()) args.insert(args.end(), {"--username", request.username});
  args.insert(args.end(), {"--data-dir", absolute_path(steam.steam_data_folder()).string()});
  if (request.login_only) {
    args.push_back("--login-only");
    if (request.check_ownership) args.push_back("--check-ownership");
  } else {
    args.insert(args.end(), {"--appid", kGameAppId});
  }
  return {.args = std::move(args),
          .env = {{"VELMOR_STEAM_PASSWORD", request.password},
                  {"VELMOR_STEAM_CODE", request.guard_code},
                  {"VELMOR_STEAM_SHARED_SECRET", request.shared_secret},
                  {"VELMOR_STEAM_REFRESH_TOKEN", request.refresh_token}},
          .cwd = steam.node.program_folder};
}

std::string start_failure_text(const std::string& node, const OsError& error) {
  constexpr std::string_view kExclude =
      "Add the Velmor folder to your antivirus exclusions and re-extract the download, then try "
      "again.";
  if (!is_file(node)) {
    return fmt::format(
        "The Node runtime Velmor uses for Steam sign-in has disappeared from {}. It was there a "
        "moment ago, so this is almost always antivirus quarantining it. {}",
        node, kExclude);
  }
  if (const auto info = platform::file_info(node); info && info->size == 0) {
    return fmt::format(
        "The Node runtime Velmor uses for Steam sign-in ({}) is an empty file. Antivirus replaces "
        "a "
        "quarantined program with a zero-byte stub like this. {}",
        node, kExclude);
  }
  if (error.permission_denied()) {
    return fmt::format(
        "Windows refused to run {} (access denied). This is usually antivirus blocking it, or the "
        "Velmor folder being in a protected location such as Program Files. Move the Velmor folder "
        "somewhere like your Documents folder, or add it to your antivirus exclusions, then try "
        "again.",
        node);
  }
  return fmt::format(
      "Velmor could not start the Node runtime for Steam sign-in ({}). The file is at {}. If your "
      "antivirus is blocking it, add the Velmor folder to its exclusions.",
      error.display(), node);
}

ChildOutput run_once(SteamSigninContext& steam, const platform::ChildCommand& command,
                     int timeout) {
  ChildOutput run;
  try {
    run = steam.run_process(command, steam_sign_in_script(steam.node), timeout);
  } catch (const OsError& error) {
    throw steam_failure(start_failure_text(command.args.front(), error));
  }
  if (run.timed_out) {
    throw steam_failure(fmt::format(
        "Steam did not answer within {}s. Velmor signs in with a TYPED Steam Guard code - "
        "approving "
        "a prompt on your phone cannot complete this sign-in. If you were never asked for a code, "
        "this machine may not be able to reach Steam (firewall, VPN or proxy).",
        timeout));
  }
  run.out = fold_line_ends(utf8_lossy(run.out));
  run.err = fold_line_ends(utf8_lossy(run.err));
  return run;
}

ChildOutput run_helper(SteamSigninContext& steam, const platform::ChildCommand& command,
                       int timeout) {
  const std::lock_guard one_at_a_time(steam.login_mutex);
  for (int retry = 1;; ++retry) {
    ChildOutput run = run_once(steam, command, timeout);
    if (retry > kReplacedRetries || !contains(run.err, "LogonSessionReplaced")) return run;
    steam.clock.sleep(retry * kReplacedPauseSeconds);
  }
}

// What the pattern's group holds, or nothing.
std::string captured(const Regex& pattern, std::string_view text) {
  const auto match = pattern.search(text);
  return std::string(match ? (*match)[1] : "");
}

[[noreturn]] void back_off(SteamSigninContext& steam, const ChildOutput& run) {
  static const Regex eresult(R"(THROTTLED:(\d+))");
  const i64 seconds = saturating_int(steam.cooldown.login_strike_add());
  steam.board.auth_status_set(AuthStage::Throttled, fmt::format("backing off {}s", seconds));
  throw SteamThrottleError(
      fmt::format("Steam login throttled — backing off {}s before the next attempt. Your saved "
                  "session is still used in the meantime.",
                  seconds),
      parse_plain_int(captured(eresult, run.err)).value_or(kLoginDeniedThrottle), run.out);
}

void throw_for_guard_or_throttle(SteamSigninContext& steam, const ChildOutput& run) {
  static const Regex rejected(R"(GUARD_REJECTED:(\S+))");
  static const Regex needed(R"(NEED_GUARD:(\S+))");
  if (run.exit_code == kExitGuardRejected || contains(run.err, "GUARD_REJECTED:")) {
    throw SteamGuardRequired(true, captured(rejected, run.err));
  }
  if (run.exit_code == kExitNeedGuard) throw SteamGuardRequired(false, captured(needed, run.err));
  if (run.exit_code == kExitThrottled || contains(run.err, "AccountLoginDeniedThrottle") ||
      contains(run.err, "RateLimitExceeded")) {
    back_off(steam, run);
  }
}

}  // namespace

SteamLoginRequest ownership_login_request(SteamLoginRequest credentials) {
  credentials.timeout_secs = kOwnershipLoginSeconds;
  credentials.login_only = true;
  credentials.check_ownership = true;
  return credentials;
}

ChildOutput run_steam_login(SteamSigninContext& steam, const SteamLoginRequest& request) {
  const NodeRuntime node = steam_user_files_check(steam.node);
  refuse_during_cooldown(steam);
  steam.board.auth_status_set(AuthStage::MintingTicket);

  ChildOutput run = run_helper(steam, helper_command(steam, node, request), request.timeout_secs);
  steam.last_run.store(TicketHelperRun{
      .stderr_tail = std::string(py_str_tail(redact_or_mark(run.err), kStderrTailKept)),
      .node_path = node.path,
      .node_origin = node.origin,
      .stdout_len = run.out.size(),
      .returncode = run.exit_code});
  if (run.exit_code != 0) throw_for_guard_or_throttle(steam, run);
  return run;
}

std::string steam_guard_code_normalize(std::string_view code) {
  return to_upper(replace_all(join(py_str_split(code), ""), "-", ""));
}

}  // namespace velmor::game
