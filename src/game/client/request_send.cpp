/*
 * Sends one request in a loop until the game accepts it or a refusal cannot be mended. Each reply
 * first refreshes the session id; a success then refreshes the data version and the resource
 * cache, while a refusal goes to a mender that lives for this one send and spends a separate
 * budget for each kind of refusal. The session is changed throughout and no lock is taken here, so
 * the caller holds it, as paced_request does.
 */
#include "game/client/request_send.h"

#include <cmath>
#include <utility>

#include "core/log/log.h"
#include "core/time/clock.h"
#include "core/value/value.h"
#include "game/api/result_codes.h"
#include "game/client/exchange.h"
#include "game/signin/saved_sign_in.h"
#include "game/signin/session_heal.h"
#include "game/wire/envelope.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("transport");
constexpr double kFirstBusyPauseSeconds = 1;

// Answers whether the reply's data version is a new one.
bool adopt_res_ver(GameSession& session, const DynValue& headers) {
  const std::string res_ver = py_str_or_empty(headers["resource_version"]);
  if (res_ver.empty() || res_ver == session.res_ver) return false;
  kLog.info("The game's data version moved to {} - adopted.", py_str_repr(res_ver));
  kLog.debug("res_ver {} -> {} (adopted from a response)", py_str_repr(session.res_ver),
             py_str_repr(res_ver));
  session.res_ver = res_ver;
  session.services.data_updated = true;
  res_ver_adopt(auth_state_path(session.services.data_folder), res_ver);
  return true;
}

void adopt_sid(GameSession& session, const DynValue& headers) {
  if (!headers["sid"].text().empty()) session.sid = headers["sid"].text();
}

// Goes straight to game_exchange, so a refused version check starts no mending of its own. Only
// the session id is taken from the reply.
void resync(GameSession& session, double timeout_seconds) {
  attempt([&] {
    const DynValue reply =
        game_exchange(session, endpoint::kVersionCheck, DynObject{}, timeout_seconds);
    adopt_sid(session, reply["data_headers"]);
  });
}

// Does what it can about a refusal, and answers whether to send the request again.
class RefusalMender {
 public:
  RefusalMender(GameSession& session, RequestOptions options) : session_(session), left_(options) {}

  bool mend(i64 code, const DynValue& headers) {
    switch (code) {
      case result_code::kRefused:
        // The count is tested before it drops: 2 allows two resends and gives up on the third
        // refusal, and 0 gives up at once without a resync.
        if (left_.retries_205-- <= 0) return false;
        resync(session_, left_.timeout_seconds);
        return true;
      case result_code::kBusy:
        if (left_.retries_208-- <= 0) return false;
        // The pause doubles with each busy answer: 1, 2, 4, 8 and 16 seconds, 31 in all for the
        // default five retries.
        session_.services.clock.sleep(kFirstBusyPauseSeconds * std::exp2(busy_answers_++));
        return true;
      case result_code::kGameUpdated:
        // Adopting comes first, so a new version is kept even when no retry is left. A reply
        // without a new version is not resent, since the same request would go out again.
        return adopt_res_ver(session_, headers) && left_.retries_214-- > 0;
      case result_code::kSessionInvalidated:
        // The flag is cleared before the attempt, so one send signs in at most once.
        return std::exchange(left_.sign_in_on_217, false) &&
               attempt([&] { session_reauth(session_); });
      case result_code::kUidChanged:
        if (const auto id = try_int(headers["viewer_id"]); id > 0)
          session_.identity.viewer_id = *id;
        return false;
      default: return false;
    }
  }

 private:
  GameSession& session_;
  RequestOptions left_;
  int busy_answers_ = 0;
};

}  // namespace

DynValue game_request_send(GameSession& session, Endpoint endpoint, const DynValue& arguments,
                           RequestOptions options) {
  if (session.request_hook) {
    if (auto reply = session.request_hook(endpoint, arguments)) return std::move(*reply);
  }
  if (const auto veto = session.request_veto ? session.request_veto() : std::nullopt) {
    throw GameApiError(GameApiError::Type::RuleViolation, *veto);
  }

  RefusalMender mender(session, options);
  while (true) {
    DynValue reply = game_exchange(session, endpoint, arguments, options.timeout_seconds);
    const DynValue& headers = reply["data_headers"];
    const i64 code = py_int(headers["result_code"]);
    // Taken before the code is judged, so that a resend already carries the newest id.
    adopt_sid(session, headers);
    if (code == kResultSuccess) {
      adopt_res_ver(session, headers);
      resource_info_merge(session.resources, reply["data"]);
      return reply;
    }
    if (!mender.mend(code, headers))
      throw api_error(code, session.path(endpoint), std::move(reply));
  }
}

}  // namespace velmor::game
