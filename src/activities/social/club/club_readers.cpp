/*
 * Turns loosely typed club data into plain values. club_join_requests first indexes the
 * requesters' summaries by viewer id, then walks the requests and joins each with its summary, if
 * there is one. opt_int_read decides for both lists what counts as an id, and ids below 1 are
 * ignored. club_request_next_at reads a plan that holds just for the request it was made after.
 */
#include "activities/social/club/club_readers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "activities/social/common/social_values.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/time/time_parse.h"

namespace velmor::activities {
namespace {

constexpr i64 kMaxI64 = std::numeric_limits<i64>::max();
constexpr i64 kMinI64 = std::numeric_limits<i64>::min();

std::optional<i64> float_truncated(double number) {
  if (std::isnan(number)) return 0;
  // As a double the upper limit rounds up to 2^63, so the comparison has to include equality;
  // casting that value to i64 would be undefined. Within the range the fraction is cut towards
  // zero: 2.9 gives 2 and -2.9 gives -2.
  if (number >= static_cast<double>(kMaxI64)) return kMaxI64;
  if (number <= static_cast<double>(kMinI64)) return kMinI64;
  return static_cast<i64>(number);
}

JoinRequest join_request_of(const DynValue& request, i64 viewer_id, const DynValue& summary) {
  JoinRequest joined{.viewer_id = viewer_id,
                     .update_time = game_time_seconds(request["update_time"])};
  // Without a summary the request still counts, with just its viewer id and time filled in.
  if (!summary.is_object()) return joined;
  joined.fan = opt_int_read(summary["fan"]);
  joined.rank_score = opt_int_read(summary["rank_score"]);
  joined.comment = summary["comment"].is_string() ? summary["comment"].text() : "";
  const DynValue& name = summary["name"];
  if (name.is_string() && !str_trim(name.text()).empty()) joined.name = name.text();
  joined.last_login_time = game_time_seconds(summary["last_login_time"]);
  return joined;
}

}  // namespace

std::optional<i64> opt_int_read(const DynValue& value) {
  // An integer for which as_int gives nothing is taken as the upper limit.
  if (value.is_int()) return value.as_int().value_or(kMaxI64);
  if (value.is_float()) return float_truncated(*value.as_number());
  if (value.is_string()) return parse_plain_int(str_trim(value.text()));
  return std::nullopt;
}

std::vector<JoinRequest> club_join_requests(const DynValue& page) {
  if (!page.is_object()) return {};
  std::map<i64, DynValue> summaries;
  for (const DynValue& summary : page["summary_user_info_array"].items()) {
    const auto id = summary.is_object() ? opt_int_read(summary["viewer_id"]) : std::nullopt;
    // A repeated summary replaces the earlier one, while of repeated requests the first is kept.
    if (id && *id >= 1) summaries[*id] = summary;
  }
  std::vector<JoinRequest> requests;
  for (const DynValue& request : page["circle_request_array"].items()) {
    const auto id = request.is_object() ? opt_int_read(request["viewer_id"]) : std::nullopt;
    if (!id || *id < 1) continue;
    if (std::ranges::any_of(requests, [&](const JoinRequest& r) { return r.viewer_id == *id; })) {
      continue;
    }
    const auto summary = summaries.find(*id);
    requests.push_back(join_request_of(
        request, *id, summary == summaries.end() ? DynValue::null() : summary->second));
  }
  // The sort is stable, so requests with equal times keep the page's order.
  std::ranges::stable_sort(requests, {}, &JoinRequest::update_time);
  return requests;
}

double club_request_next_at(const DynValue& state, double request_end) {
  const DynValue& plan = state["club_request_next"];
  const DynValue& after_value = value_get(plan, "after");
  // Without "after" the value is -1, so a missing plan does not match a request_end of 0. With
  // {"after": 1000, "at": 1500}, a request_end of 1000 gives 1500, and 2000 gives 0 because the
  // plan is outdated.
  const double after = after_value.truthy() ? value_to_f64(after_value) : -1.0;
  if (after != request_end) return 0.0;
  return float_or_zero(value_get(plan, "at"));
}

DynValue value_or_empty_object(const DynValue& value) {
  return value.truthy() ? value : DynValue(DynObject{});
}

}  // namespace velmor::activities
