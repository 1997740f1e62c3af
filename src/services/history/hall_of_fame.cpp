/*
 * Groups records by the month in their timestamp and turns the newest groups into entries with
 * totals and a podium. The groups hold pointers into the caller's records, which must therefore
 * stay in place until the build is done.
 */
#include "services/history/hall_of_fame.h"

#include <algorithm>
#include <map>

#include "core/value/lenient.h"
#include "core/value/value.h"
#include "services/history/fan_sum.h"

namespace velmor::services {
namespace {

constexpr size_t kMonthKeyLength = 7;
constexpr size_t kMonthsShown = 12;
constexpr size_t kPodiumPlaces = 3;

using Runs = std::vector<const DynValue*>;

DynValue podium_entry(const DynValue& run) {
  return DynObject{
      {"trainee", run["trainee"]}, {"grade", run["grade"]}, {"rank_score", run["rank_score"]}};
}

DynValue month_entry(const std::string& month, Runs runs, bool live) {
  // Stable, so runs with equal scores keep their order in the history and the earlier one takes
  // the higher place.
  std::ranges::stable_sort(runs, std::greater{}, [](const DynValue* run) {
    return py_int_or_zero((*run)["rank_score"]);
  });
  FanSum total_fans;
  DynArray podium;
  for (const DynValue* run : runs) {
    total_fans.add(py_int_or_zero((*run)["fans"]));
    if (podium.size() < kPodiumPlaces) podium.push_back(podium_entry(*run));
  }
  // front() needs a run, and has one because a month enters the map only together with its first
  // record. A fan total beyond 64 bits is answered as a double.
  return DynObject{{"month", month},
                   {"live", live},
                   {"runs", runs.size()},
                   {"total_fans", total_fans.exact().value_or(total_fans.approximate())},
                   {"champion", podium.front()},
                   {"podium", podium}};
}

}  // namespace

DynArray hall_of_fame_build(const DynArray& records, std::string_view current_month) {
  std::map<std::string, Runs, std::greater<>> runs_by_month;
  for (const DynValue& record : records) {
    const std::string month(
        py_str_prefix(py_str_or_empty(py_dict_get(record, "ts")), kMonthKeyLength));
    // "2025-03-14T08:00:00Z" is filed under "2025-03"; a missing or shorter timestamp puts the
    // record in no month.
    if (char_count(month) == kMonthKeyLength) runs_by_month[month].push_back(&record);
  }

  DynArray months;
  for (const auto& [month, runs] : runs_by_month) {
    // The map runs from the greatest key down, and year-first keys sort as text in date order, so
    // the first twelve are the newest.
    if (months.size() == kMonthsShown) break;
    months.push_back(month_entry(month, runs, month == current_month));
  }
  return months;
}

}  // namespace velmor::services
