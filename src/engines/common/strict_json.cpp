#include "engines/common/strict_json.h"

#include <fmt/core.h>

#include "core/json/json.h"

namespace velmor::engines {
namespace {

// Only NaN and Infinity begin with these letters outside a string of valid JSON.
std::optional<size_t> non_finite_position(std::string_view text) {
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == 'N' || c == 'I') {
      return i;
    }
  }
  return std::nullopt;
}

Failure failure_at(std::string_view what, std::string_view text, size_t position) {
  size_t line = 1;
  size_t column = 1;
  for (size_t i = 0; i < position && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {fmt::format("{} at line {} column {}", what, line, column)};
}

}  // namespace

Outcome<DetailValue> strict_json_parse(std::string_view text) {
  try {
    DetailValue value = py_json_loads(text);
    if (const auto position = non_finite_position(text)) {
      return failure_at("NaN and Infinity are not JSON", text, *position);
    }
    return value;
  } catch (const JSONDecodeError& error) {
    return Failure{fmt::format("{} at line {} column {}", error.msg, error.lineno, error.colno)};
  }
}

}  // namespace velmor::engines
