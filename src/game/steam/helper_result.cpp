#include "game/steam/helper_result.h"

#include "core/json/json.h"
#include "core/text/text.h"

namespace velmor::game {
namespace {

std::string_view json_brace_span(std::string_view text) {
  const size_t open = text.find('{');
  const size_t close = text.rfind('}');
  if (close == std::string_view::npos || open > close) return {};
  return text.substr(open, close - open + 1);
}

}  // namespace

DynValue helper_result_parse(std::string_view output) {
  auto candidates = split(output, "\n");
  candidates.push_back(output);  // For an object that is spread over several lines.

  DynValue with_id;
  DynValue with_token;
  for (const auto candidate : candidates) {
    DynValue object = try_json_loads(json_brace_span(candidate));
    if (object["steam_id"].truthy()) {
      with_id = std::move(object);
    } else if (with_token.is_null() && object["refresh_token"].truthy()) {
      with_token = std::move(object);
    }
  }
  if (with_id.is_null()) return with_token.ensure_object();
  if (!with_id["refresh_token"].truthy() && !with_token.is_null()) {
    with_id.set("refresh_token", with_token["refresh_token"]);
  }
  return with_id;
}

}  // namespace velmor::game
