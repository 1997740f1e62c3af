/*
 * Builds the JSON envelope of a notification and formats its time with calendar arithmetic of its
 * own. For a career, the member names of each switched-off section are gathered first, and the
 * career members not among them are then copied over in their order. A notice starts from such an
 * envelope and exchanges the career for its title, message and data. The functions keep no state
 * between calls; what they share is a constant table.
 */
#include "services/notifications/career_report_json.h"

#include <fmt/core.h>

#include <cmath>
#include <limits>
#include <set>

namespace velmor::services {
namespace {

constexpr i64 kSecondsPerDay = 86400;

struct SectionMembers {
  std::string_view section;
  std::initializer_list<std::string_view> members;
};

// The career members that each switched-off section leaves out. "art" governs only pictures.
const SectionMembers kSectionMembers[] = {
    {"career_info",
     {"trainee", "card_id", "scenario", "preset", "grade", "rank_score", "run_id", "finished_at"}},
    {"final_stats", {"stats", "fans"}},
    {"sparks", {"sparks", "spark_ids"}},
    {"skills", {"skills", "skill_points_left", "skills_bought", "skills_refused"}},
    {"racing", {"races", "wins", "g1_wins", "race_results"}},
    {"training", {"training", "deck", "support_cards"}},
    {"summary", {"summary", "run_time", "career_seconds"}},
    {"timeline", {"timeline", "turns"}},
};

// The settings decide first, then the default in kReportSections, and an unknown name counts as
// on. This differs from section_on: with no entry in the settings, "timeline" is off here but on
// there.
bool switch_of(const SectionSwitches& sections, std::string_view name) {
  for (const auto& [section, on] : sections) {
    if (section == name) return on;
  }
  for (const ReportSection& section : kReportSections) {
    if (section.name == name) return section.on_by_default;
  }
  return true;
}

// C++ division truncates toward zero, so one is taken off when there is a remainder and the signs
// differ: -1 by 86400 gives -1, not 0. Times before 1970 depend on this.
i64 floor_div(i64 a, i64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Days since 1970-01-01 as a proleptic Gregorian date.
void civil_from_days(i64 days, i64& year, unsigned& month, unsigned& day) {
  // Counts from 0000-03-01, so that a leap day falls at the end of a counted year. Day 0 becomes
  // 719468: era 4, day of era 135080, year of era 369, day of year 306, shifted month 10, which is
  // 1 January 1970.
  days += 719468;
  const i64 era = floor_div(days, 146097);
  const i64 day_of_era = days - era * 146097;
  const i64 year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const i64 day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const i64 shifted_month = (5 * day_of_year + 2) / 153;
  day = static_cast<unsigned>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  month = static_cast<unsigned>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  // January and February belong to the previous counted year, hence the added one.
  year = year_of_era + era * 400 + (month <= 2);
}

}  // namespace

std::string utc_iso_seconds(double seconds) {
  // This must come before the range tests: NaN fails both comparisons and would reach the integer
  // cast, which is undefined for it.
  if (!std::isfinite(seconds)) seconds = 0;
  const double floored = std::floor(seconds);
  constexpr double kLimit = 9.2e18;
  const i64 whole = floored >= kLimit    ? std::numeric_limits<i64>::max()
                    : floored <= -kLimit ? std::numeric_limits<i64>::min()
                                         : static_cast<i64>(floored);
  // Flooring keeps the second of the day positive: -1 gives day -1 and second 86399, so 23:59:59
  // on 31 December 1969.
  const i64 days = floor_div(whole, kSecondsPerDay);
  const i64 of_day = whole - days * kSecondsPerDay;
  i64 year = 0;
  unsigned month = 0;
  unsigned day = 0;
  civil_from_days(days, year, month, day);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", year, month, day, of_day / 3600,
                     of_day / 60 % 60, of_day % 60);
}

DynObject career_report_json_build(std::string_view event, const DynValue& career,
                                   const NotifySettings& settings, std::string_view version,
                                   double now) {
  DynObject tags;
  for (const auto& [key, value] : settings.tags) tags.set(key, value);

  DynObject career_kept;
  if (const DynObject* members = career.as_object()) {
    std::set<std::string_view> left_out;
    for (const SectionMembers& section : kSectionMembers) {
      if (!switch_of(settings.sections, section.section)) left_out.insert(section.members);
    }
    // A member that no section lists is always kept, so a new career member is sent until it is
    // added to the table.
    for (const auto& [key, value] : *members) {
      if (!left_out.contains(key)) career_kept.set(key, value);
    }
  }
  return {{"schema", kCareerReportSchema},
          {"version", kCareerReportVersion},
          {"event", event},
          {"sent_at", utc_iso_seconds(now)},
          {"meta",
           DynObject{{"source", "Velmor"}, {"velmor_version", version}, {"tags", std::move(tags)}}},
          {"career", std::move(career_kept)}};
}

DynObject notice_report_json(DynObject report, std::string_view title, std::string_view message,
                             DynObject data) {
  report.remove("career");
  report.set("title", title);
  report.set("message", message);
  report.set("data", std::move(data));
  return report;
}

}  // namespace velmor::services
