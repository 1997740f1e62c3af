// The readers that the club and follow code shares: the club page's join requests joined with the
// requesters' summaries, loosely typed integers, and the plan of the next club item request.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct JoinRequest {
  std::optional<i64> fan;
  std::optional<i64> rank_score;
  std::string comment;
  std::optional<std::string> name;  // Untrimmed; none when blank.
  i64 viewer_id = 0;                // 1 or more.
  double update_time = 0;
  double last_login_time = 0;
};

// One per requesting player (the first request counts), oldest first; those without a time first.
std::vector<JoinRequest> club_join_requests(const DynValue& page);

// An integer that may come as a float or a text of digits; saturates at the 64-bit limits.
std::optional<i64> opt_int_read(const DynValue& value);

// The planned time of the next item request while `request_end` is still the club's latest
// request's end; 0 otherwise. A malformed plan throws.
double club_request_next_at(const DynValue& state, double request_end);

// A copy of a truthy value, else an empty object.
DynValue value_or_empty_object(const DynValue& value);

}  // namespace velmor::activities
