#include "game/signin/data_link.h"

#include "core/log/log.h"
#include "core/ranges.h"
#include "core/text/encoding.h"
#include "core/value/value.h"
#include "game/api/result_codes.h"
#include "game/signin/guarded_request.h"
#include "game/signin/saved_sign_in.h"
#include "game/signin/session_heal.h"
#include "game/wire/envelope.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("signin");
constexpr size_t kShortestKeyBytes = 16;
constexpr size_t kFailureLength = 160;

DataLinkError refused(std::string message) { return {std::move(message), true}; }

DataLinkError not_reached(i64 viewer_id, std::string_view detail) {
  return {fmt::format("Velmor could not reach the game for the Data Link to Trainer ID {} ({}). "
                      "Nothing is wrong with the Trainer ID or the password - it will try again.",
                      viewer_id, detail),
          false};
}

DataLinkError data_link_refusal(const Error& error, i64 viewer_id) {
  using namespace result_code;
  const auto code = game_result_code(error);
  if (!code) {
    const auto text = py_str_prefix(error.message(), kFailureLength);
    return not_reached(viewer_id, text.empty() ? "Exception" : text);
  }
  if (is_one_of(*code, kSessionExpired, kSessionTokenExpired, kSessionClosed, kTicketRefused,
                kUidChanged)) {
    return not_reached(viewer_id, fmt::format("error {}, the game session ended - often another "
                                              "sign-in on the same Steam account",
                                              *code));
  }
  if (is_one_of(*code, kAppVersionRefused, kRefused, kBusy, kGameUpdated, kSessionInvalidated)) {
    return not_reached(viewer_id, fmt::format("error {}", *code));
  }
  return refused(fmt::format(
      "The game refused the Data Link for Trainer ID {} (error {}). That call only checks two "
      "things, so one of them is wrong: the Trainer ID (the 12-digit number under your trainer "
      "name "
      "in game, Menu > your profile - not the nickname), or the transfer password (the one set in "
      "game under Menu > Data Link > Data Transfer - not your Steam password). If this account "
      "never had a transfer password, set one in game first; if you changed it recently, update it "
      "here too - the old one stops working immediately.",
      viewer_id, *code));
}

// The `data` of the reply.
DynValue data_link_send(GameSession& session, Endpoint endpoint, i64 viewer_id,
                        std::string_view password) {
  const DynValue arguments =
      DynObject{{"password", data_link_digest(session.services.service, password)},
                {"input_viewer_id", std::to_string(viewer_id)}};
  try {
    return guarded_request_send(session, endpoint, arguments)["data"];
  } catch (const Error& error) {
    throw data_link_refusal(error, viewer_id);
  }
}

std::string auth_key_text(const DynValue& key) {
  const auto bytes = attempt([&] { return base64_decode_text(key.text(), /*strict=*/true); });
  return bytes && bytes->size() >= kShortestKeyBytes ? hex_encode(*bytes) : py_str(key);
}

void take_account_over(GameSession& session, const DynValue& chain, i64 viewer_id) {
  const i64 chained = try_int(chain["chained_viewer_id"]).value_or(0);
  const std::string key = chain["auth_key"].truthy() ? auth_key_text(chain["auth_key"]) : "";
  // A key that cannot sign in would lead to a signup, and so to a blank account.
  if (chained == 0 || key.empty() || !hex_decode(key)) {
    throw refused(fmt::format(
        "The Data Link for {} returned no account. Check the Trainer ID and the transfer password.",
        viewer_id));
  }
  if (chained != viewer_id) {
    throw refused(fmt::format(
        "Asked for Trainer ID {} but the Data Link returned {}; nothing was done with it.",
        viewer_id, chained));
  }
  session.identity.viewer_id = chained;
  session.identity.auth_key = key;
  session.scenario_id = kDefaultScenario;
  session.resources = {};
  session.event_record.reset();
  session.sign_in.expired_reason.reset();
}

}  // namespace

void signin_progress_log(std::string_view text) { kLog.info("[SIGNIN] {}", text); }

DataLinkLookup get_by_transition_code(GameSession& session, i64 viewer_id,
                                      std::string_view password) {
  if (viewer_id <= 0) {
    throw refused(std::string(kTrainerIdRequired));
  }
  if (password.empty()) throw refused("This account has no Data Link password saved.");

  const DynValue data = data_link_send(session, endpoint::kDataLinkLookup, viewer_id, password);
  const DynValue request_user_name = py_or(data["request_user_name"], "");
  const i64 target = try_int(data["target_viewer_id"]).value_or(0);
  return {.name = py_or(data["name"], request_user_name),
          .request_user_name = request_user_name,
          .target_viewer_id = target != 0 ? target : viewer_id};
}

DataLinkOutcome chain_by_transition_code(GameSession& session, i64 viewer_id,
                                         std::string_view password,
                                         const SignInProgress& progress) {
  const DynValue name = get_by_transition_code(session, viewer_id, password).name;
  progress(
      fmt::format("found Trainer ID {}{}", viewer_id, name.truthy() ? " - " + py_repr(name) : ""));

  const DynValue chain = data_link_send(session, endpoint::kDataLinkChain, viewer_id, password);
  take_account_over(session, chain, viewer_id);
  // The game has moved the account by now, so the new key is kept even if signing in fails.
  auth_state_persist(session);

  DataLinkOutcome outcome{.user_name = py_or(chain["chained_user_name"], name),
                          .reply = session_reauth(session),
                          .viewer_id = viewer_id};
  progress(fmt::format("signed in as {} (Trainer ID {})", py_repr(outcome.user_name), viewer_id));
  return outcome;
}

DataLinkOutcome datalink_move(SeatAccounts& accounts, GameSession& session, std::string_view slug,
                              i64 viewer_id, std::string_view password,
                              const SignInProgress& progress) {
  if (const auto hold = accounts.datalink_refusal_text(slug)) {
    signin_progress_log(*hold);
    throw refused(*hold);
  }
  try {
    DataLinkOutcome outcome = chain_by_transition_code(session, viewer_id, password, progress);
    accounts.clear_datalink_refused(slug);
    return outcome;
  } catch (const DataLinkError& error) {
    if (error.refused) accounts.note_datalink_refused(slug);
    throw;
  }
}

}  // namespace velmor::game
