// The game as the dailies see it: one paced request path by endpoint row (game/api/endpoints.h),
// and the constants and holdings that the client's cache already knows.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "activities/dailies/dailies_clock.h"
#include "game/api/game_api.h"

namespace velmor::activities {

class DailiesGameClient {
 public:
  DailiesGameClient(std::shared_ptr<game::GameApi> api, Clock& clock,
                    LastRequestCell last_request = std::make_shared<Guarded<double>>(0.0))
      : api_(std::move(api)), clock_(clock), last_request_(std::move(last_request)) {}

  // The whole reply, {data_headers, data}; throws GameApiError, or CallStopped on a stop.
  DynValue request(game::Endpoint endpoint, DynValue arguments = DynObject{});

  // These send nothing. The viewer is 0 without a session.
  i64 viewer_id() { return api_->viewer_id(); }
  std::optional<DynValue> cached_rp_info();
  // A positive whole number of common_define, else `fallback`.
  i64 common_define_int(std::string_view key, i64 fallback);
  std::map<i64, i64> item_holdings() { return api_->resources().items; }

  game::GameApi& api() { return *api_; }
  const LastRequestCell& last_request() const { return last_request_; }

 private:
  std::shared_ptr<game::GameApi> api_;
  Clock& clock_;
  LastRequestCell last_request_;
};

}  // namespace velmor::activities
