/*
 * Draws the breaks of one day from a configuration and a date. The day's windows are looked up
 * first, then the count is drawn, and each repetition draws a length, a window that can hold it
 * and a start. The draws come from the host's random port in that order, so changing the order or
 * skipping a draw changes the plan that a given generator state yields.
 */
#include "activities/schedule/random_breaks.h"

#include <algorithm>

#include "activities/schedule/day_windows.h"
#include "activities/schedule/window_state.h"
#include "core/text/numbers.h"
#include "core/value/value.h"

namespace velmor::schedule {
namespace {

// Falsy covers an explicit 0 as well as a missing key: a len_min of 0 reads as 15, not as 0.
i64 setting(const DynValue& breaks, std::string_view key, i64 fallback) {
  const DynValue& value = breaks[key];
  return value.truthy() ? py_int(value) : fallback;
}

// int(random() x span): the draw that every choice of the plan makes.
i64 draw(ScheduleHost& host, i64 span) {
  return static_cast<i64>(py_int_from_float(host.environment.random() * static_cast<double>(span)));
}

}  // namespace

std::vector<PlannedBreak> random_breaks_plan(const DynValue& config, const LocalDateTime& date,
                                             ScheduleHost& host) {
  const DynValue settings = as_get_container(as_get_container(config)["random_breaks"]);
  if (!settings["enabled"].truthy()) return {};
  const std::vector<DayWindow> spans = day_windows(config, weekday_key(date));
  if (spans.empty()) return {};

  i64 count_min = setting(settings, "count_min", 0);
  i64 count_max = setting(settings, "count_max", 0);
  i64 len_min = setting(settings, "len_min", 15);
  i64 len_max = setting(settings, "len_max", 45);
  count_min = std::max<i64>(count_min, 0);
  count_max = std::max(count_max, count_min);
  len_min = std::max<i64>(len_min, 1);
  len_max = std::max(len_max, len_min);

  std::vector<PlannedBreak> plan;
  // With a count of 2 to 5 the span is 4, so a random value of 0.6 draws 2 and gives 4 breaks.
  const i64 count = draw(host, count_max - count_min + 1) + count_min;
  for (i64 repetition = 0; repetition < count; ++repetition) {
    const i64 length = draw(host, len_max - len_min + 1) + len_min;
    std::vector<const DayWindow*> candidates;
    for (const DayWindow& span : spans) {
      if (span.end - span.start > length) candidates.push_back(&span);
    }
    // A length that fits no window drops this break without further draws, so the plan can be
    // shorter than count.
    if (candidates.empty()) continue;
    const auto last = static_cast<i64>(candidates.size()) - 1;
    const DayWindow& span = *candidates[std::min(draw(host, last + 1), last)];
    // In a window from 1200 to 1410 a break of 30 has 181 possible starts, 1200 to 1380, so it
    // ends by the window's end.
    const i64 start = span.start + draw(host, span.end - (span.start + length) + 1);
    plan.push_back({start, length, false});
  }
  std::stable_sort(plan.begin(), plan.end(),
                   [](const PlannedBreak& a, const PlannedBreak& b) { return a.start < b.start; });
  return plan;
}

}  // namespace velmor::schedule
