#include "game/signin/signup.h"

#include "core/log/log.h"
#include "core/text/encoding.h"
#include "core/time/clock.h"
#include "core/value/value.h"
#include "game/signin/guarded_request.h"
#include "game/signin/signup_guard.h"
#include "game/signin/signup_records.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("login");
constexpr double kSignupPauseSeconds = 0.83;
constexpr double kFreshTicketPauseSeconds = 1;

void take_issued_identity(SessionIdentity& identity, const DynValue& data) {
  if (data["viewer_id"].truthy()) identity.viewer_id = try_int(data["viewer_id"]).value_or(0);
  if (!data["auth_key"].truthy()) return;
  try {
    identity.auth_key = hex_encode(base64_decode_text(py_str(data["auth_key"])));
  } catch (const Error& error) {
    throw runtime_error(fmt::format("could not read the issued auth key: {}", error.what()));
  }
}

// Lets exactly one heal through the guard, unless the last one has yet to prove itself.
void clear_heal_with_guard(GameSession& session) {
  SignupRecords records(session);
  session.sign_in.signup_reason = kHealSignupReason;
  if (const auto history = records.read();
      history && history->heal_unproven(session.services.clock.now())) {
    kLog.warn(
        "the server refused the device the last dead-key heal set up, and it never signed in - no "
        "second heal");
  } else {
    records.note_heal_pending();
  }
  signup_guard(session);
  if (session.sign_in.signup_reason == kHealSignupReason && !records.note_heal_sent()) {
    refuse_unrecorded_signup();
  }
}

void sign_up_new_device(GameSession& session) {
  session.identity.become_new_device();
  try {
    game_signup(session);
  } catch (const Error&) {
    if (session.sign_in.signup_reason == kHealSignupReason) {
      SignupRecords(session).note_recovery_sent();
      kLog.warn(
          "the dead-key heal signup was not accepted - no other signup on this Steam account for "
          "{} h",
          kSignupWindowSeconds / 3600);
    }
    throw;
  }
  if (session.identity.viewer_id == 0) {
    throw runtime_error(
        "Steam did not identify a game account on this slot, so there is no identity to sign in "
        "with.");
  }
}

}  // namespace

void game_signup(GameSession& session) {
  SignInState& state = session.sign_in;
  kLog.info("[SIGNUP] new game account requested (#{} this sign-in, game version {}) - reason: {}",
            ++state.signups_this_sign_in, session.app_ver, state.signup_reason);
  guarded_request_send(session, endpoint::kSignupPrepare, DynObject{});
  session.services.clock.sleep(kSignupPauseSeconds);
  DynValue reply;
  try {
    reply = guarded_request_send(session, endpoint::kSignup,
                                 DynObject{{"error_code", 0},
                                           {"error_message", ""},
                                           {"attestation_type", 0},
                                           {"optin_user_birth", 199801},
                                           {"dma_state", 0},
                                           {"country", "Canada"},
                                           {"credential", ""}});
  } catch (const GameApiError& error) {
    // The game answered, so it opened an account even though the answer cannot be read: another
    // signup would be a second one on this Steam account, and must be guarded as such.
    if (is_unreadable_answer(error)) {
      kLog.warn("the game opened an account whose answer could not be read - counted as a signup");
      SignupRecords(session).note_signup(state.signup_reason, session.app_ver);
    }
    throw;
  }
  take_issued_identity(session.identity, reply["data"]);
  SignupRecords(session).note_signup(state.signup_reason, session.app_ver);
}

void dead_key_heal(GameSession& session) {
  const i64 before = session.identity.viewer_id;
  try {
    clear_heal_with_guard(session);
    kLog.warn(
        "The game refused the saved sign-in key - re-issuing this device's identity from Steam (a "
        "signup; last resort).");
    sign_up_new_device(session);
  } catch (const Error& error) {
    kLog.error("Could not re-issue the identity: {}", error.what());
    throw;
  }
  const i64 after = session.identity.viewer_id;
  kLog.warn(
      "Re-issued this device's identity from Steam: the saved sign-in key had stopped working for "
      "account {}, and the Steam account owns account {}{}. Nothing was changed on either account.",
      before == 0 ? "(none)" : viewer_id_masked(before), viewer_id_masked(after),
      before == after ? " (the same account)" : "");
  if (const auto ticket = session.services.mint_ticket()) session.identity.take_ticket(*ticket);
  session.services.clock.sleep(kFreshTicketPauseSeconds);
}

std::string viewer_id_masked(i64 viewer_id) {
  return fmt::format("...{}", py_str_tail(std::to_string(viewer_id), 4));
}

}  // namespace velmor::game
