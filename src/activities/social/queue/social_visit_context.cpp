/*
 * Supplies a visit's small helpers: the day stamp text, the random pauses and the id lookup.
 */
#include "activities/social/queue/social_visit_context.h"

#include <algorithm>

#include "activities/social/common/social_values.h"
#include "core/error.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"

namespace velmor::activities {

std::string social_day_text(double instant) {
  return attempt([&] { return game_day_of(instant); }).value_or(std::string());
}

void social_pause(SocialVisitContext& context, double low, double high) {
  // The shift leaves 53 bits, as many as a double holds exactly, so the share lies in [0, 1). A
  // draw of 2^63 gives 0.5, and bounds of 3.5 and 7.0 then sleep 5.25 seconds.
  const double share = static_cast<double>(context.random.next_u64() >> 11) * 0x1.0p-53;
  context.host.sleep(low + (high - low) * share);
}

void social_pause(SocialVisitContext& context) {
  social_pause(context, context.pacing.pause_min, context.pacing.pause_max);
}

bool action_id_listed(const std::vector<DynValue>& ids, const DynValue& id) {
  return std::ranges::any_of(ids,
                             [&](const DynValue& listed) { return json_value_eq(listed, id); });
}

}  // namespace velmor::activities
