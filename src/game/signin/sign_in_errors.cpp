#include "game/signin/sign_in_errors.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/text/regex.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "game/api/result_codes.h"
#include "game/steam/steam_errors.h"

namespace velmor::game {
namespace {

constexpr size_t kAttentionLength = 600;

// In the order of SigninStatus.
constexpr struct {
  std::string_view code;
  std::string_view hint;
} kStatuses[] = {
    {"NO_STEAM",
     "Sign in to Steam once (Accounts > Steam sign-in). Velmor keeps the session after that."},
    {"STEAM_SIGNIN",
     "Open Accounts > Steam sign-in and sign in once. Velmor keeps the new session after that."},
    {"STEAM_GUARD",
     "Open Accounts > Steam sign-in: Steam wants a Steam Guard code (or approve the login in the "
     "Steam Mobile app)."},
    {"THROTTLED",
     "Steam is rate-limiting sign-ins. Leave Velmor open - it waits it out; signing in again now "
     "makes it last longer."},
    {"EMPTY_SEAT",
     "Add your account on the Accounts page with its Trainer ID and Data Link password, then press "
     "Start - Velmor moves it onto this Steam account through Data Link, as the game does (B346). "
     "If that does not help, check that Settings > Game version matches the game's title screen (a "
     "version the server does not know makes it hand out a blank account; B325)."},
    {"APP_VERSION",
     "The game was updated. Set the version shown on the game's title screen in Settings > Game "
     "version - it applies on the next sign-in."},
    {"GAME_BLOCKED",
     "The game's network is refusing this PC's connection (HTTP 403) - a block on the connection "
     "or network, not on any account. Wait without signing in - Velmor holds its requests and "
     "tries again - and pause other Umamusume tools on this PC. If it keeps happening, the game "
     "may not be reachable from this network or region (a VPN or proxy can cause it too). If you "
     "use a VPN, make sure it covers Velmor itself and not only Steam (a whole-PC VPN, not an "
     "app-only or split-tunnel one), or try another VPN server or region."},
    {"SEAT_MOVED",
     "Sign in to the Steam account the account was moved onto, or save its Data Link password "
     "(Accounts) so Velmor can bring it back."},
    {"FAILED", "Press Sign in to try again. The Logs page has the details."},
};

std::string empty_seat_text(std::string_view app_ver) {
  constexpr std::string_view kFix =
      "To fix it, add your account on the Accounts page with its Trainer ID and Data Link "
      "password, "
      "then press Start: Velmor moves it onto this Steam account through Data Link, as the game "
      "does. If that does not help, check that";
  if (app_ver.empty()) {
    return fmt::format(
        "Signing in created a NEW empty account instead of opening yours, which means this Steam "
        "account has no Umamusume account on it yet. Nothing was claimed and nothing was saved. {} "
        "Settings > Game version matches the version on the game's title screen (a version the "
        "server does not know also gets a blank account).",
        kFix);
  }
  return fmt::format(
      "Signing in under game version {0} opened a blank game account, not one of yours. None of "
      "your accounts was changed and nothing was claimed or saved, and Velmor won't send another "
      "signup on this Steam account. {1} {0} is the version on the game's title screen (Settings > "
      "Game version).",
      app_ver, kFix);
}

template <class Kind>
bool is_a(const Error& error) {
  return dynamic_cast<const Kind*>(&error) != nullptr;
}

std::string action_for_active_account(std::string_view cause, std::string_view label) {
  if (cause == "DATA_LINK_REFUSED") {
    return fmt::format("fix {}'s Data Link password on the Accounts page", label);
  }
  if (cause == "NEEDS_PASSWORD") {
    return fmt::format("save {}'s Data Link password on the Accounts page so Velmor can move to it",
                       label);
  }
  return fmt::format("move to {} on the Accounts page", label);
}

}  // namespace

EmptySeatError::EmptySeatError(std::string_view app_ver, i64 viewer_id)
    : Error("EmptySeatError", empty_seat_text(app_ver)), viewer_id(viewer_id) {}

std::string_view signin_status_code(SigninStatus status) {
  return kStatuses[static_cast<size_t>(status)].code;
}

std::string_view signin_status_hint(SigninStatus status) {
  return kStatuses[static_cast<size_t>(status)].hint;
}

SigninStatus signin_status_of_error(const Error& error) {
  using enum SigninStatus;
  static const Regex version_refused(R"(API error 204\b)");
  const std::string& text = error.message();
  if (is_a<EmptySeatError>(error)) return EmptySeat;
  if (contains(text, "STEAM_GUARD")) return SteamGuard;
  if (const auto* own = dynamic_cast<const SignInError*>(&error)) {
    for (const auto status : {NoSteam, SeatMoved, EmptySeat}) {
      if (own->code == signin_status_code(status)) return status;
    }
  }
  if (is_a<SteamThrottleError>(error)) return Throttled;
  if (is_a<SteamLoginError>(error)) return SteamSignin;
  if (contains(result_code::kVersionRefusedCodes, game_result_code(error))) return AppVersion;
  if (error.kind() == "EdgeBlocked" || contains(text, "HTTP 403")) return GameBlocked;
  return version_refused.search(text) ? AppVersion : Failed;
}

bool session_expired_error(const Error& error) {
  if (is_a<GameApiError>(error)) {
    return contains(result_code::kSessionEndedCodes, game_result_code(error));
  }
  // A failure of our own that quotes the game's refusal on a line of its own.
  return std::ranges::any_of(result_code::kSessionEndedCodes, [&](i64 code) {
    return contains(error.message(), fmt::format("\nAPI error {} ", code));
  });
}

void SigninAttentionSlot::signin_attention_set(SigninStatus cause, std::string_view message) {
  attention_.store(DynObject{{"cause", signin_status_code(cause)},
                             {"message", py_str_prefix(message, kAttentionLength)},
                             {"what_to_do", signin_status_hint(cause)},
                             {"at", saturating_int(clock_.now())}});
}

std::optional<std::string> start_block_reason(const DynValue& data_link_state,
                                              std::string_view known_reason) {
  if (!known_reason.empty()) return std::string(known_reason);
  if (data_link_state.is_null()) return std::nullopt;

  const std::string cause = py_str_or_empty(data_link_state["cause"]);
  const std::string session = py_str_or_empty(data_link_state["session_label"]);
  const std::string active = py_str_or_empty(data_link_state["active_label"]);
  const std::string full = py_str_or_empty(data_link_state["accounts_full"]);
  if (cause == "ACCOUNTS_FULL") {
    return fmt::format("Not started: Velmor is signed in to {}, which is not a saved account. {}",
                       session, full);
  }
  const std::string message = fmt::format(
      "Not started: Velmor is signed in to {0}, but the active account is {1}, and Velmor only "
      "runs "
      "the active account. To run {1}, {2}. To run {0} instead, make it the active account.",
      session, active, action_for_active_account(cause, active));
  return full.empty() ? message : message + " " + full;
}

}  // namespace velmor::game
