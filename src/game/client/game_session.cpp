#include "game/client/game_session.h"

#include "core/crypto/crypto.h"
#include "core/log/log.h"
#include "core/text/encoding.h"
#include "core/value/value.h"
#include "game/version/game_version.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("session");

SessionIdentity identity_from(const DynValue& fields, const DeviceIdentity& device) {
  const auto text = [&](std::string_view key, std::string_view fallback = {}) {
    return py_str_or(fields[key], fallback);
  };
  return {.viewer_id = try_int(fields["viewer_id"]).value_or(0),
          .udid = py_str_stripped(fields["udid"]),
          .auth_key = ascii_lower(py_str_stripped(fields["auth_key"])),
          .steam_id = text("steam_id"),
          .steam_session_ticket = text("steam_session_ticket"),
          .device_id = text("device_id", device_id_derive(device, text("steam_password_seed"))),
          .device_name = text("device_name", device.device_name),
          .graphics_device_name = text("graphics_device_name", device.graphics_device_name),
          .ip_address = text("ip_address", device.ip_address),
          .platform_os_version = text("platform_os_version", device.platform_os_version)};
}

}  // namespace

bool SessionIdentity::has_complete_device() const {
  return viewer_id != 0 && !udid.empty() && !auth_key.empty() && hex_decode(auth_key) &&
         !steam_id.empty() && !steam_session_ticket.empty();
}

void SessionIdentity::become_new_device() {
  udid = uuid4_text();
  viewer_id = 0;
  auth_key.clear();
}

void SessionIdentity::take_ticket(const SteamTicket& ticket) {
  steam_id = ticket.steam_id;
  steam_session_ticket = ticket.session_ticket;
}

GameSession::GameSession(GameServices& services, const DynValue& fields)
    : services(services),
      engine(services.make_engine()),
      identity(identity_from(fields, services.device)) {
  const DynValue version = services.version.game_version_view();
  app_ver = version["effective"].text();
  res_ver = py_str_or(fields["res_ver"], version["res_ver"].text());
}

std::string GameSession::path(Endpoint endpoint) const {
  return services.service.path(endpoint.key, scenario_id);
}

std::string GameSession::steam_key() const { return std::string(str_trim(identity.steam_id)); }

void GameSession::scenario_select(i64 id) {
  if (id != 0 && !scenario_family(id)) kLog.warn("unknown scenario {} - using the default", id);
  scenario_id = scenario_family(id) ? id : kDefaultScenario;
  kLog.debug("scenario set: id={} prefix={}", id, *scenario_family(scenario_id));
}

void GameSession::client_transport_reset() {
  sid.clear();
  try {
    engine.reset();
  } catch (const Error& error) {
    kLog.debug("transport reset failed: {}", error.what());
  }
}

}  // namespace velmor::game
