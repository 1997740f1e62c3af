/*
 * Stamps the start of a request for the pacing clock and answers lookups from the client's cache,
 * which counts as empty until a viewer is signed in.
 */
#include "activities/dailies/dailies_game_client.h"

#include "core/value/value.h"

namespace velmor::activities {

DynValue DailiesGameClient::request(game::Endpoint endpoint, DynValue arguments) {
  // Stored before the call, so that the time the call takes counts toward the next pause.
  last_request_->store(clock_.now());
  return api_->request(endpoint, std::move(arguments));
}

std::optional<DynValue> DailiesGameClient::cached_rp_info() {
  if (api_->viewer_id() == 0) return std::nullopt;
  return api_->resources().rp_info;
}

i64 DailiesGameClient::common_define_int(std::string_view key, i64 fallback) {
  if (api_->viewer_id() == 0) return fallback;
  const DynValue defines = api_->resources().common_define;
  if (!defines.is_object()) return fallback;
  const DynValue& value = defines[key];
  if (value.is_null()) return fallback;
  const std::optional<i64> number = try_int(value);
  return number && *number > 0 ? *number : fallback;
}

}  // namespace velmor::activities
