#include "game/signin/signup_guard.h"

#include <algorithm>
#include <cmath>

#include "core/log/log.h"
#include "core/value/value.h"
#include "game/signin/signup_records.h"
#include "game/version/game_version.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("login");
constexpr int kWindowHours = kSignupWindowSeconds / 3600;

void require_trusted_version(const GameSession& session) {
  const auto version = str_trim(session.app_ver);
  if (session.services.version.signup_version_check(version)) return;
  kLog.warn(
      "not signing up under game version {}: not the installed game's, never proven, not forced by "
      "the server",
      version);
  throw runtime_error(fmt::format(
      "Velmor won't sign in from a new device under game version {}: it is not the installed "
      "game's "
      "version and no account has signed in under it yet. Make sure the game is installed through "
      "Steam on this PC so Velmor can read its version, then press Start.",
      version));
}

Error no_way_back(std::string_view label) {
  if (label.empty()) {
    return runtime_error(
        "Velmor has already signed in once on this Steam account and won't send another signup "
        "without a way back to your account - a new signup lands on a new or blank game account, "
        "and only a Data Link brings yours back. To fix it, save your account's Trainer ID and "
        "Data Link password on the Accounts page (Velmor then signs up once more and returns to it "
        "by Data Link), or sign in to Steam again in Setup.");
  }
  return runtime_error(fmt::format(
      "Velmor has already signed in once on this Steam account and won't send another signup "
      "without a way back to {0} - a new signup lands on a new or blank game account, and only a "
      "Data Link brings {0} back. To fix it, save the Data Link password for {0} on the Accounts "
      "page (Velmor then signs up once more and returns to {0} by Data Link), or sign in to Steam "
      "again in Setup.",
      label));
}

void require_way_back(const ReturnPath& path) {
  switch (path.kind) {
    case ReturnPath::Kind::Recovery: return;
    case ReturnPath::Kind::None:
      kLog.warn(
          "not signing up: this Steam account has signed up once already (or a device is kept for "
          "it)");
      throw no_way_back("");
    case ReturnPath::Kind::NoPassword:
      kLog.warn(
          "not signing up: this Steam account has signed up once already and no saved account has "
          "a Data Link password to return with");
      throw no_way_back(str_trim(path.text));
    case ReturnPath::Kind::PasswordHeld:
      kLog.warn("not signing up: the Data Link password to return with is held after refusals");
      throw runtime_error(path.text);
  }
}

void require_window_passed(std::optional<double> recover_at, double now) {
  if (!recover_at) return;
  // A time somewhat ahead means that the clock was put back, and counts as just now.
  const double age = now - *recover_at;
  if (age < -kSignupWindowSeconds || age >= kSignupWindowSeconds) return;
  kLog.warn(
      "not signing up: a recovery signup already went out on this Steam account within {} h - "
      "retrying after the window",
      kWindowHours);
  throw runtime_error(fmt::format(
      "The game refused the device Velmor signs in on, and Velmor already tried a signup on this "
      "Steam account in the last {} hours to replace it - so it sends no other signup for now (a "
      "server that keeps refusing must not get a signup on every try). Velmor tries again by "
      "itself "
      "in about {} min; nothing to do. To try at once, sign in to Steam again in Setup.",
      kWindowHours, std::ceil((kSignupWindowSeconds - std::max(age, 0.0)) / 60)));
}

void signup_refusal_check(GameSession& session, const SignupHistory& history) {
  SignInState& state = session.sign_in;
  require_way_back(state.return_path);
  require_window_passed(history.recover_at, session.services.clock.now());
  if (!SignupRecords(session).note_recovery_sent()) refuse_unrecorded_signup();

  state.recovery_signup = true;
  state.signup_reason =
      session.identity.has_complete_device()
          ? "kept device refused by the server - signing up again and returning by Data Link"
          : "no usable device kept for this Steam account - signing up again and returning by "
            "Data Link";
  kLog.warn("[SEAT-DEVICE] recovering this Steam account's seat: {}", state.signup_reason);
}

}  // namespace

void signup_guard(GameSession& session) {
  require_trusted_version(session);
  if (session.steam_key().empty()) return;

  const auto history = SignupRecords(session).read();
  if (!history) refuse_unrecorded_signup();

  if (history->heal == kHealSignupReason && history->heal_unproven(session.services.clock.now())) {
    kLog.warn(
        "not sending the dead-key heal again: the last one was not accepted and is inside its "
        "window");
    signup_refusal_check(session, *history);
  } else if (history->heal) {
    session.sign_in.signup_reason = *history->heal;
  } else if (history->signed_up) {
    signup_refusal_check(session, *history);
  } else {
    session.sign_in.signup_reason = kFirstSignupReason;
  }
}

void refuse_unrecorded_signup() {
  kLog.warn(
      "not signing up: the signup recovery record could not be saved - trying again next time");
  throw runtime_error(
      "Velmor could not save its sign-up record in its data folder, so it sends no new signup now "
      "(without it, a server that keeps refusing could get one on every try). It tries again on "
      "the next Start - check that the data folder is writable.");
}

}  // namespace velmor::game
