#include "game/wire/service_config.h"

#include <array>

#include "core/files/files.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::game {
namespace {

constexpr std::string_view kScenarioPlaceholder = "{scenario}";
constexpr std::array<std::string_view, 5> kFamilies = {
    "single_mode", "single_mode_team", "single_mode_live", "single_mode_free", "single_mode_venus"};

std::string required_text(const DynValue& object, std::string_view key) {
  const std::string& text = object[key].text();
  if (text.empty()) throw value_error(fmt::format("service.json has no text \"{}\"", key));
  return text;
}

}  // namespace

std::optional<std::string_view> scenario_family(i64 scenario_id) {
  if (scenario_id < 1 || scenario_id > std::ssize(kFamilies)) return std::nullopt;
  return kFamilies[scenario_id - 1];
}

ServiceConfig ServiceConfig::load(const Path& file) {
  const auto document = read_json_file(file);
  if (!document) throw Error("FileNotFoundError", fmt::format("there is no {}", file.string()));
  return from_json(*document);
}

ServiceConfig ServiceConfig::from_json(const DynValue& document) {
  ServiceConfig config{.base_url = required_text(document, "base_url"),
                       .app_ver = required_text(document, "app_ver"),
                       .res_ver = required_text(document, "res_ver"),
                       .unity_ver = required_text(document, "unity_ver"),
                       .locale = required_text(document, "locale"),
                       .device_kind = py_int_or_zero(document["device_kind"]),
                       .magic = required_text(document, "magic"),
                       .salt = required_text(document, "salt"),
                       .app_ver_header = required_text(document["headers"], "app_ver"),
                       .res_ver_header = required_text(document["headers"], "res_ver")};
  if (!config.base_url.ends_with('/')) config.base_url += '/';
  for (const auto& [key, path] : document["endpoints"].members()) {
    config.endpoints.emplace(key, path.text());
  }
  config.qorv_site = py_str_or_empty(document["outside"]["qorv"]);
  config.plovana_site = py_str_or_empty(document["outside"]["plovana"]);
  for (const DynValue& host : document["outside"]["chat_hosts"].items()) {
    if (host.is_string()) config.chat_hosts.push_back(host.text());
  }
  return config;
}

std::string ServiceConfig::path(std::string_view key, i64 scenario_id) const {
  const std::string* pattern = find_in(endpoints, key);
  if (!pattern) throw value_error(fmt::format("service.json names no endpoint \"{}\"", key));
  const auto family = scenario_family(scenario_id).value_or(*scenario_family(kDefaultScenario));
  return replace_all(*pattern, kScenarioPlaceholder, family);
}

std::optional<ServiceRoute> ServiceConfig::route(std::string_view path) const {
  std::string pattern(path);
  i64 scenario_id = 0;
  for (i64 id = 1; const auto family = scenario_family(id); ++id) {
    if (path.substr(0, path.find('/')) != *family) continue;
    pattern.replace(0, family->size(), kScenarioPlaceholder);
    scenario_id = id;
  }
  for (const auto& [key, candidate] : endpoints) {
    if (candidate == pattern) return ServiceRoute{key, scenario_id};
  }
  return std::nullopt;
}

}  // namespace velmor::game
