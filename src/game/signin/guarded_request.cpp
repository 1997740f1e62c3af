#include "game/signin/guarded_request.h"

#include <utility>

#include "core/scope_exit.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "game/api/error_help.h"
#include "game/api/result_codes.h"
#include "game/client/request_send.h"
#include "game/pacing/pacer.h"
#include "game/signin/saved_sign_in.h"
#include "game/signin/version_negotiation.h"
#include "game/transport/refusal_hold.h"

namespace velmor::game {
namespace {

using Type = GameApiError::Type;

// The sign-in's device fields need the graphics adapter and the system's product name; when they
// cannot be read, nothing is sent.
std::optional<std::string> hardware_failure_text(std::string_view text) {
  if (!contains(text, "Failed to fetch GPU info") &&
      !contains(text, "Failed to fetch system product name")) {
    return std::nullopt;
  }
  const std::string_view detail = text.substr(text.find("Failed to fetch"));
  const char* hint =
      contains(text, "Wine/Proton")
          ? "This is not a driver problem: Wine has not recorded a graphics adapter in this "
            "prefix. "
            "Run winecfg once in the same prefix, then try again; if it keeps happening, post this "
            "message on the Discord."
          : "Restart the PC and try again; if it keeps happening, post this message on the "
            "Discord.";
  return fmt::format(
      "Velmor could not read this PC's hardware details, which the game's sign-in needs ({}). "
      "Nothing was sent to the game. {}",
      detail, hint);
}

GameApiError signin_error_explain(const GameSession& session, std::string_view path,
                                  const GameApiError& error) {
  const std::string_view text = error.message();
  if (error.code() && text.starts_with("HTTP ")) {
    const i64 status = *error.code();
    return {error.type(),
            fmt::format("{} [HTTP {} on {}]", http_status_explain(status, path), status, path),
            status};
  }
  if (error.type() != Type::TransportRejected || error.code()) return error;
  if (auto message = hardware_failure_text(text)) return {Type::TransportRejected, *message};

  const size_t colon = text.find(": ");
  const auto detail = colon == std::string_view::npos ? text : text.substr(colon + 2);
  const auto* retry_note = session.engine.fell_back()
                               ? " (Velmor retried 8 times, including an HTTP/1.1 fallback - check "
                                 "your VPN, proxy or antivirus and try again)"
                               : "";
  return {Type::TransportRejected,
          fmt::format("Network error on {}: {}{}", path, detail, retry_note)};
}

}  // namespace

DynValue signin_request_send(GameSession& session, Endpoint endpoint, const DynValue& arguments) {
  return game_request_send(session, endpoint, arguments, {.sign_in_on_217 = false});
}

DynValue guarded_request_send(GameSession& session, Endpoint endpoint, const DynValue& arguments) {
  GameServices& services = session.services;
  const std::string path = session.path(endpoint);
  services.hold.refuse_while_held(path);
  services.pacer.pace_wait(PacingArea::Other, endpoint.key);

  const i64 viewer_id = session.identity.viewer_id;
  const ScopeExit mark([&] { services.pacer.pacer_mark_request(); });
  try {
    DynValue reply = signin_request_send(session, endpoint, arguments);
    if (std::exchange(session.sign_in.uid_changed, false)) auth_state_persist(session);
    return reply;
  } catch (const GameApiError& error) {
    if (session.identity.viewer_id != viewer_id) session.sign_in.uid_changed = true;
    if (error.result_code() == result_code::kAppVersionRefused)
      return negotiate_game_version(session, endpoint, arguments, error);
    throw signin_error_explain(session, path, error);
  }
}

}  // namespace velmor::game
