#include "game/steam/login_failure.h"

#include <algorithm>
#include <span>

#include "core/log/redaction.h"
#include "core/text/regex.h"
#include "core/value/value.h"
#include "platform/dns.h"

namespace velmor::game {
namespace {

constexpr size_t kHostsLinesShown = 6;
constexpr std::string_view kSessionKept =
    " Your saved Steam session is kept - no password is needed when you try again.";

constexpr struct {
  std::string_view marker;
  const char* code;
  const char* message;
} kMarkedFailures[] = {
    {"REFRESH_TOKEN_DEAD", "TOKEN_DEAD",
     "The saved Steam session expired or was revoked. Enter your Steam password to sign in again - "
     "Velmor keeps the new session after that."},
    {"BAD_CREDENTIALS", "BAD_CREDENTIALS",
     "Steam rejected that username or password. Check for a typo or a recently changed password, "
     "then try again."},
    {"ACCOUNT_RESTRICTED", "RESTRICTED",
     "Steam reports this account as restricted (banned, locked or disabled). Velmor cannot fix "
     "that - check the account at help.steampowered.com."},
};

bool mentions(std::string_view text, std::initializer_list<std::string_view> markers) {
  return std::ranges::any_of(markers, [&](auto marker) { return contains(text, marker); });
}

// The message when Steam's address led to this very machine.
std::optional<std::string> redirect_message(SteamSigninContext& steam, std::string_view text) {
  static const Regex refused_locally(R"(ECONNREFUSED\s+(127(?:\.\d{1,3}){3}|::1|0\.0\.0\.0)\b)");
  const auto match = refused_locally.search(text);
  if (!match) return std::nullopt;

  const std::string cause = fmt::format(
      "Steam is being redirected to this PC, so Velmor can't reach it (connection refused by {}). "
      "This is almost always a Steam accelerator such as Watt Toolkit / Steam++ or Dev-Sidecar, "
      "which rewrites the Windows hosts file. The Steam client keeps working through it, but "
      "Velmor's Steam sign-in does not, and a VPN does not change it.",
      (*match)[1]);
  const std::string hosts = platform::hosts_file().string();
  const auto lines = steam.hosts_lines();
  if (lines.empty()) {
    return fmt::format(
        "{} Turn the accelerator off, or check {} for lines that send steampowered / "
        "steamcommunity "
        "hosts to 127.0.0.1, and remove them as administrator. Then try again.",
        cause, hosts);
  }
  const size_t shown = std::min(lines.size(), kHostsLinesShown);
  std::string listed = join(std::span(lines).first(shown), "; ");
  if (shown < lines.size()) listed += fmt::format(" (and {} more)", lines.size() - shown);
  return fmt::format(
      "{} Turn the accelerator off (or its acceleration for Steam), or remove these lines from {} "
      "as administrator: {}. Then try again.",
      cause, hosts, listed);
}

std::string ticket_message(std::string_view reason) {
  std::string letters = to_lower(reason);
  std::erase_if(letters, [](char c) { return c < 'a' || c > 'z'; });
  if (letters == "accessdenied") {
    return "Steam signed you in, but refused to issue a game ticket for Umamusume (AccessDenied). "
           "This Steam account can't launch the game itself - most often it doesn't own Umamusume "
           "on this account (Family Sharing does not count for tickets), or the Steam client is in "
           "offline/limited mode. Open the Steam client with THIS account, launch Umamusume once, "
           "then log in to Velmor again.";
  }
  if (letters == "limiteduseraccount") {
    return "Steam refused a game ticket because the account is limited (no qualifying purchase). "
           "Steam won't issue tickets for limited accounts.";
  }
  if (letters == "notloggedon") {
    return "Steam dropped the connection before the ticket was issued. Try again in a moment - if "
           "it keeps happening, restart the Steam client.";
  }
  if (letters == "timeout") {
    return "Steam took too long to issue the game ticket. Try again - this is usually a temporary "
           "Steam problem.";
  }
  return fmt::format(
      "Steam signed you in but would not issue a game ticket for Umamusume ({}). The login itself "
      "is fine - this is Steam refusing the game session. Launch Umamusume from the Steam client "
      "once, then try again.",
      redact_or_mark(reason));
}

std::string dropped_message(std::string_view error) {
  const auto reason = rstrip_chars(py_strip(error), ".");
  return fmt::format(
      "Steam signed you in, then the connection dropped before it could issue a game ticket ({}). "
      "Nothing is wrong with your account or your password. Try again in a moment; if it keeps "
      "happening, restart the Steam client.",
      reason.empty() ? "the connection dropped" : redact_or_mark(reason));
}

std::string unmarked_message(SteamSigninContext& steam, std::string_view text) {
  static const Regex ticket_error(R"((?i)Ticket error:\s*(.+))");
  static const Regex error_line(R"((?im)^\s*error:(.+))");
  if (auto message = redirect_message(steam, text)) return *message;
  if (const auto match = ticket_error.search(text)) return ticket_message(py_strip((*match)[1]));
  if (contains(to_lower(text), "logged in as")) {
    if (const auto match = error_line.search(text)) return dropped_message((*match)[1]);
  }
  if (contains(text, ":TRANSIENT")) {
    return "Steam did not answer in time. This usually means the Steam Guard approval on your "
           "phone "
           "came too late, or Steam or your network had a passing problem. Press Sign in again and "
           "approve it straight away. If it keeps happening, check that a VPN, firewall or "
           "antivirus is not blocking Velmor, and that the hosts file does not redirect Steam.";
  }
  return text.empty() ? "fail" : redact_or_mark(text);
}

// Why a failure will pass by itself; empty when it won't.
std::string_view transient_reason(std::string_view text) {
  if (mentions(text, {"LoggedInElsewhere", "LogonSessionReplaced"})) {
    return "another Steam logon is competing for this account";
  }
  if (mentions(text, {"RateLimitExceeded", "AccountLoginDeniedThrottle"})) {
    return "Steam is rate-limiting logins";
  }
  const bool unreachable =
      mentions(text, {"TRANSIENT", "ServiceUnavailable", "TryAnotherCM", "NoConnection", "Timeout",
                      "ECONNRESET", "ECONNREFUSED", "ENOTFOUND", "EAI_AGAIN", "ETIMEDOUT"});
  return unreachable ? "Steam could not be reached" : "";
}

}  // namespace

SteamLoginError steam_login_failure_explain(SteamSigninContext& steam, std::string_view text) {
  for (const auto& [marker, code, message] : kMarkedFailures) {
    if (contains(text, marker)) return {message, code};
  }
  return {unmarked_message(steam, py_strip(text)), "FAILED"};
}

SteamLoginError steam_login_error_kind(SteamSigninContext& steam, std::string_view text) {
  if (auto message = redirect_message(steam, text)) return {*message += kSessionKept, "NETWORK"};
  if (const auto reason = transient_reason(text); !reason.empty()) {
    const i64 minutes = saturating_int((steam.cooldown.login_strike_add() + 59) / 60);
    return {
        fmt::format("Steam could not complete the sign-in just now ({}). Your saved Steam "
                    "session is kept - no password or code is needed. Try again in about {} min.",
                    reason, std::max<i64>(minutes, 1)),
        "TRANSIENT"};
  }
  const SteamLoginError failure = steam_login_failure_explain(steam, text);
  return {fmt::format("{}{}", py_rstrip(failure.message()), kSessionKept), failure.code};
}

std::string steam_id_mask(std::string_view text) {
  static const Regex steam_id(R"(\b(7656119\d{10})\b)");
  return steam_id.replace_each(
      text, [](const RegexMatch& match) { return fmt::format("…{}", py_str_tail(match[0], 4)); });
}

}  // namespace velmor::game
