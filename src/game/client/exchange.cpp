#include "game/client/exchange.h"

#include "core/ranges.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "game/pacing/delay_table.h"
#include "game/transport/refusal_hold.h"
#include "game/wire/envelope.h"

namespace velmor::game {
namespace {

using Type = GameApiError::Type;

constexpr int kHttpOk = 200;
constexpr int kHttpForbidden = 403;
constexpr int kNetworkRetries = 2;
constexpr int kHttp2Retries = 8;
constexpr double kNetworkRetrySeconds = 1;

HttpHeaders request_headers(const GameSession& session) {
  const ServiceConfig& service = session.services.service;
  return {{"User-Agent", fmt::format("UnityPlayer/{} (UnityWebRequest/1.0, libcurl/8.10.1-DEV)",
                                     service.unity_ver)},
          {"Accept", "*/*"},
          {"Accept-Encoding", "deflate, gzip"},
          {"Content-Type", "application/x-msgpack"},
          {"X-Unity-Version", service.unity_ver},
          {service.app_ver_header, session.app_ver},
          {service.res_ver_header, session.res_ver}};
}

DynValue with_device_fields(const GameSession& session, DynValue arguments) {
  const SessionIdentity& identity = session.identity;
  arguments.ensure_object().update({{"viewer_id", identity.viewer_id},
                                    {"device", session.services.service.device_kind},
                                    {"device_id", identity.device_id},
                                    {"device_name", identity.device_name},
                                    {"graphics_device_name", identity.graphics_device_name},
                                    {"ip_address", identity.ip_address},
                                    {"platform_os_version", identity.platform_os_version},
                                    {"locale", session.services.service.locale},
                                    {"steam_id", identity.steam_id},
                                    {"steam_session_ticket", identity.steam_session_ticket}});
  return arguments;
}

std::string session_digest(const GameSession& session, Endpoint endpoint) {
  const ServiceConfig& service = session.services.service;
  const bool opening =
      is_one_of(endpoint, endpoint::kSignupPrepare, endpoint::kSignup, endpoint::kSessionStart);
  if (!opening && !session.sid.empty()) return sid_digest(service, session.sid);
  return opening_digest(service, session.identity.viewer_id, session.identity.udid);
}

std::string sealed_body(const GameSession& session, Endpoint endpoint, const DynValue& arguments) {
  try {
    return request_seal(session.services.service,
                        {.session_digest = session_digest(session, endpoint),
                         .auth_key = session.identity.auth_key,
                         .udid = session.identity.udid,
                         .arguments = with_device_fields(session, arguments)});
  } catch (const Error& error) {
    throw GameApiError(Type::ValueError, error.message());
  }
}

int retry_budget(const EngineError& error, Endpoint endpoint) {
  // The server may have acted on a request whose reply was lost.
  if (!error.nothing_sent() && (!endpoint.repeatable || error.timed_out())) return 0;
  return error.is_http2_problem() ? kHttp2Retries : kNetworkRetries;
}

HttpAnswer post(GameSession& session, Endpoint endpoint, const HttpCall& call) {
  Clock& clock = session.services.clock;
  const double settling = session.last_sent_at + kCallSettleSeconds - clock.monotonic();
  if (settling > 0) clock.sleep(settling);
  for (int retries = 0;; ++retries) {
    try {
      session.last_sent_at = clock.monotonic();
      return session.engine.send(call);
    } catch (const EngineError& error) {
      if (retries >= retry_budget(error, endpoint)) {
        throw GameApiError(
            Type::TransportRejected,
            fmt::format("Network error on {}: {}", session.path(endpoint), error.what()));
      }
    }
    clock.sleep(kNetworkRetrySeconds);
  }
}

DynValue opened_reply(const GameSession& session, std::string_view path, const HttpAnswer& answer) {
  try {
    DynValue reply = reply_open(session.identity.udid, answer.body);
    if (!reply["data_headers"]["result_code"].as_int()) throw value_error("it has no result code");
    return reply;
  } catch (const Error& error) {
    throw GameApiError(Type::TransportRejected,
                       fmt::format("undecodable reply on {}: {}", path, error.what()),
                       answer.status);
  }
}

}  // namespace

DynValue game_exchange(GameSession& session, Endpoint endpoint, const DynValue& arguments,
                       double timeout_seconds) {
  const std::string path = session.path(endpoint);
  RefusalHold& hold = session.services.hold;
  hold.refuse_while_held(path);

  const HttpAnswer answer = post(session, endpoint,
                                 {.method = "POST",
                                  .url = session.services.service.base_url + path,
                                  .headers = request_headers(session),
                                  .body = sealed_body(session, endpoint, arguments),
                                  .timeout_seconds = timeout_seconds});
  if (answer.status != kHttpOk) {
    const bool blocked = answer.status == kHttpForbidden;
    if (blocked) hold.note_refused();
    throw GameApiError(blocked ? Type::EdgeBlocked : Type::TransportRejected,
                       fmt::format("HTTP {} on {}", answer.status, path), answer.status);
  }
  hold.note_answered();
  return opened_reply(session, path, answer);
}

}  // namespace velmor::game
