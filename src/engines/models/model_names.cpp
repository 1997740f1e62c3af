#include "engines/models/model_names.h"

#include <fmt/core.h>

#include "core/text/text.h"

namespace velmor::engines {
namespace {

constexpr size_t kLongestName = 96;

bool is_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

bool pack_name_valid(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return false;
  if (name.find("..") != name.npos || name.starts_with('.')) return false;
  for (const char c : name) {
    if (!is_name_character(c)) return false;
  }
  return true;
}

Outcome<Done> scenario_key_check(std::string_view scenario) {
  if (pack_name_valid(scenario)) return Done{};
  return Failure{debug_quoted(scenario) + " is not a scenario id"};
}

Outcome<Path> model_file_path(const Path& models_folder, std::string_view scenario,
                              std::string_view id) {
  if (!pack_name_valid(id)) return Failure{debug_quoted(id) + " is not a model id"};
  if (auto key = scenario_key_check(scenario); !key) return key.failure();
  return models_folder / std::string(scenario) / fmt::format("{}.{}", id, kModelExtension);
}

}  // namespace velmor::engines
