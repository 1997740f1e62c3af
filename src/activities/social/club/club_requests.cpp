/*
 * Opens one item request with the club, either for a queued action or for the chore. The chore
 * entry runs the same routine inside chore_attempt, with its chore flag true. The routine refuses
 * when the home data shows no club or a request that has not ended yet; otherwise it sends the
 * request and writes the new end time into the home data.
 */
#include "activities/social/club/club_requests.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "activities/social/actions/social_action_run.h"
#include "activities/social/club/club_data.h"
#include "activities/social/club/club_state_read.h"
#include "activities/social/common/action_args.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "career/start/account_view.h"
#include "core/ranges.h"
#include "core/time/time_parse.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// Rounds down, so 90 seconds left reads as 1 minute and 59 as 0. NaN and values of 2^63 or more
// are handled first because casting them to i64 is undefined.
i64 whole_minutes_until(double end, double now) {
  const double minutes = std::floor((end - now) / 60);
  if (std::isnan(minutes)) return 0;
  if (minutes >= 0x1.0p63) return std::numeric_limits<i64>::max();
  return static_cast<i64>(minutes);
}

}  // namespace

void club_request_open(SocialVisitContext& context, const DynValue& action, const DynValue& args,
                       bool chore) {
  // Set before the checks, so club_state_read reads the club again even when the request is
  // refused.
  context.club_changed = true;
  if (club_membership_read(context.home) == 0) {
    social_action_result(context, action, false, "this account is not in a club");
    return;
  }
  const double end =
      game_time_seconds(club_data_read(context.home).circle_user["item_request_end_time"]);
  if (end > context.host.now()) {
    if (chore) return;
    social_action_result(
        context, action, false,
        fmt::format("a request is already open for another {} min - the club allows one every 8 "
                    "hours",
                    whole_minutes_until(end, context.host.now())));
    return;
  }
  context.items_changed = true;
  attempt([&] { context.api.item_request_prepare(); });
  const DynValue& item = dict_get_required(args, "item_id");
  const DynValue data =
      career::reply_data_or_empty(context.api.open_item_request(value_to_i64(item)));
  const DynValue end_time = value_get(data, "item_request_end_time");
  DynObject membership;
  if (end_time.truthy()) membership.set("item_request_end_time", end_time);
  club_data_store(context.home, std::nullopt, std::move(membership));
  // club_refresh loads this page only when it is absent, so the one from before the request must
  // go.
  context.own_club_page.reset();
  social_action_result(
      context, action, true,
      fmt::format("requested item {}{}", py_str(item), chore ? " (automatic)" : ""));
}

void club_item_request(SocialVisitContext& context, const std::vector<std::string>& paused,
                       const std::string& today, const DynValue& action, const DynValue& args) {
  constexpr std::string_view kLabel = "Keep it requested";
  // A paused chore or a stopping visit ends here with no result recorded.
  if (contains(paused, std::string("request")) || context.stop_requested()) return;
  chore_attempt(context, "request", kLabel, today,
                [&] { club_request_open(context, action, args, true); });
}

}  // namespace velmor::activities
