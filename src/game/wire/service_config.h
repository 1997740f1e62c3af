// service.json: everything that identifies a game service.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::game {

// The scenario that career requests go to until one is selected.
inline constexpr i64 kDefaultScenario = 4;

// The path prefix of a scenario's career requests, such as "single_mode_team"; nothing for an id
// outside 1 to 5.
std::optional<std::string_view> scenario_family(i64 scenario_id);

struct ServiceRoute {
  std::string key;      // The endpoint's name in service.json.
  i64 scenario_id = 0;  // 0 outside a career.
};

struct ServiceConfig {
  // Both throw Error when the file or one of its members is missing.
  static ServiceConfig load(const Path& file);
  static ServiceConfig from_json(const DynValue& document);

  // The endpoint's path below base_url. Throws ValueError for a key that the service lacks.
  std::string path(std::string_view key, i64 scenario_id = kDefaultScenario) const;
  // The endpoint behind a path below base_url.
  std::optional<ServiceRoute> route(std::string_view path) const;

  std::string base_url;  // Ends with "/".
  std::string app_ver;   // The built-in versions.
  std::string res_ver;
  std::string unity_ver;
  std::string locale;
  i64 device_kind = 0;
  std::string magic;
  std::string salt;
  std::string app_ver_header;
  std::string res_ver_header;
  std::map<std::string, std::string, std::less<>> endpoints;
  // The outside services beside the game: the community site's pages and the lender search. Empty
  // when service.json names none.
  std::string qorv_site;
  std::string plovana_site;
  // Hosts whose webhooks take the chat form, beside the chat service's own.
  std::vector<std::string> chat_hosts;
};

}  // namespace velmor::game
