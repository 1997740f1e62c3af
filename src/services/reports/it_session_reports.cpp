/*
 * Turns the report of an Independent Training session into one of two forms: the input of a full
 * career report, when the session carries a career summary, or a ready webhook payload with a
 * single embed. Both treat a falsy report as empty, refuse a truthy one that is no object, and
 * share the number readers and the setup parts. Numbers that are missing or falsy take a default,
 * while truthy ones that do not convert throw.
 */
#include "services/reports/it_session_reports.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>

#include "core/settings/setting_values.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "data/tables/rank_grades.h"

namespace velmor::services {

namespace {

constexpr std::string_view kBanked = "\xF0\x9F\x8F\x81";  // chequered flag
constexpr std::string_view kMoon = "\xF0\x9F\x8C\x99";    // crescent moon
constexpr std::string_view kDash = "\xE2\x80\x94";
constexpr std::string_view kDot = " \xC2\xB7 ";
constexpr std::string_view kWideDot = "  \xC2\xB7  ";
constexpr i64 kBankedColour = 0xE8C469;
// Used for the embed's description when the session length is missing or zero; it then reads "A
// 50-minute session".
constexpr i64 kDefaultSessionSeconds = 3000;

// Returns a reference to the argument itself, or to the shared null for a falsy value, so the
// result must not outlive what was passed in.
const DynValue& report_object(const DynValue& value) {
  if (!value.truthy()) return DynValue::null();
  if (!value.is_object()) throw py_attribute_error(value, "get");
  return value;
}

// A stored 0 is falsy and gives the fallback too, so a "sessions_completed" of 0 is shown as
// session 1.
i64 int_or(const DynValue& object, std::string_view key, i64 fallback) {
  const DynValue& value = object[key];
  return value.truthy() ? py_int(value) : fallback;
}

DynValue field(std::string_view name, std::string value, bool inline_field = true) {
  return DynObject{{"name", name}, {"value", std::move(value)}, {"inline", inline_field}};
}

// Only the exact text "in-game" credits the game; a missing value or one of another type falls to
// the other name.
std::string race_source_text(const DynValue& report) {
  return report["race_source"].as_string() && report["race_source"].text() == "in-game" ? "the game"
                                                                                        : "Velmor";
}

// An instant that cannot be turned into a local date gives a dash, so a bad end time does not cost
// the whole report.
std::string local_time_text(i64 instant) {
  try {
    return format_time(local_time_of(static_cast<double>(instant)), "%Y-%m-%d %H:%M:%S");
  } catch (const Error&) {
    return std::string(kDash);
  }
}

}  // namespace

i64 dict_int_or_zero(const DynValue& object, std::string_view key) {
  return int_or(object, key, 0);
}

// A focus of "Speed", a ground of "Turf" and 30 TP give "Focus Speed", "turf" and "30 TP". Falsy
// parts are left out, and callers add no field when the list is empty.
std::vector<std::string> it_setup_parts(const DynValue& session_report) {
  std::vector<std::string> parts;
  if (session_report["focus"].truthy()) parts.push_back("Focus " + py_str(session_report["focus"]));
  if (session_report["ground"].truthy()) {
    std::string ground = to_lower(py_str(session_report["ground"]));
    if (!ground.empty()) parts.push_back(std::move(ground));
  }
  if (const i64 tp = dict_int_or_zero(session_report, "tp"); tp != 0)
    parts.push_back(fmt::format("{} TP", tp));
  return parts;
}

// Lays the session's figures over a copy of the career summary, so that the career report can read
// them under its usual keys. Returns nothing when there is no summary. The host is asked for the
// names of the profile, the trainee and the scenario.
std::optional<CareerReportInput> it_career_summary(const DynValue& session_report,
                                                   std::string_view preset, i64 total_runs,
                                                   const ReportHooks& host) {
  const DynValue& report = report_object(session_report);
  const DynValue& summary = report_object(report["career_summary"]);
  if (!summary.truthy()) return std::nullopt;

  const i64 sessions = int_or(report, "sessions_completed", 1);
  const i64 seconds = int_or(report, "session_seconds", 0);
  const std::string duration = seconds != 0 ? seconds_hms_text(seconds) : "00:00:00";

  // A copy, because the untouched summary is also handed on as `career_summary` below.
  DynValue built = summary;
  const DynValue& scenario_id = summary["scenario_id"];
  // A null scenario id gives a null name without asking the host.
  DynValue scenario_name =
      scenario_id.is_null() ? DynValue() : DynValue(host.scenario_display_name(scenario_id));
  const std::string profile = host.profile_name();
  const std::string trainee =
      host.trainee_name(summary["card_id"].truthy() ? summary["card_id"] : DynValue());
  const DynValue turn = report["turn"].truthy() ? report["turn"] : DynValue("?");
  // Fans come from the career summary, while the skill count below comes from the session report.
  const i64 fans = int_or(summary, "fans", 0);
  const i64 skills_bought = int_or(report, "skills_bought", 0);
  // These replace members of the same name that the summary already has, such as its own "status"
  // or "fans".
  built.set("runs_completed", sessions);
  built.set("total_runs", total_runs);
  built.set("preset", preset);
  built.set("profile", profile);
  built.set("trainee", trainee);
  built.set("scenario_name", std::move(scenario_name));
  built.set("status", "banked");
  built.set("turn", turn);
  built.set("duration", duration);
  built.set("fans", fans);
  built.set("skills_bought", skills_bought);

  CareerReportInput input;
  input.report = std::move(built);
  input.career_summary = summary;
  input.preset = std::string(preset);
  const i64 requested = dict_int_or_zero(report, "races_requested");
  const i64 accepted = dict_int_or_zero(report, "races_accepted");
  // One non-zero number is enough for the field: 5 races requested and none accepted still shows
  // "0 of 5 races run".
  if (requested != 0 || accepted != 0) {
    input.extra_fields.push_back(
        field("Agenda", fmt::format("{} of {} races run (from {})", accepted, requested,
                                    race_source_text(report))));
  }
  if (const auto parts = it_setup_parts(report); !parts.empty()) {
    input.extra_fields.push_back(field("Setup", fmt::format("{}", fmt::join(parts, kDot))));
  }
  const i64 ends = dict_int_or_zero(report, "session_ends_at");
  // The start is not stored but derived as end minus length: an end of 1700003000 and 3000 seconds
  // give 1700000000. It therefore needs both values, while the runtime needs only the length and
  // the end only the end time.
  SessionTimes times;
  if (ends != 0 && seconds != 0) times.start_text = local_time_text(ends - seconds);
  if (seconds != 0) times.runtime_text = duration;
  if (ends != 0) times.end_text = local_time_text(ends);
  input.session_times = std::move(times);
  input.title =
      fmt::format("{} Independent Training Banked {} Session #{}", kBanked, kDash, sessions);
  input.run = DynObject{
      {"run_id", report["run_id"]}, {"total_run_time", duration}, {"career_seconds", seconds}};
  // A missing deck record becomes an empty object rather than null.
  input.deck_record = report["deck_meta"].truthy() ? report["deck_meta"] : DynValue(DynObject{});
  return input;
}

// Builds the whole payload without asking a host: the caller supplies the trainee and scenario
// names and the current time in seconds. Unlike the career form it needs no summary and reads its
// figures from the session report itself.
DynValue it_session_report(const DynValue& session_report, std::string_view trainee,
                           std::string_view scenario, double now) {
  const DynValue& report = report_object(session_report);
  const i64 sessions = int_or(report, "sessions_completed", 1);
  const i64 fans = int_or(report, "fans", 0);
  const i64 rank = int_or(report, "rank_score", 0);

  const DynValue& stored_grade = report["grade"];
  DynValue grade = stored_grade;
  // Tells grades stored as text or containers from bare numbers, null and booleans, which are not
  // shown as a grade.
  const bool textual =
      stored_grade.is_string() || stored_grade.is_array() || stored_grade.is_object();
  const std::string stripped =
      textual ? std::string(py_strip(py_str(stored_grade))) : std::string();
  // A grade that is no text, or is text made only of digits such as "12", is replaced by the grade
  // of the rank score; "A+" stays as it is. The emptiness test is needed because all_of is true
  // for an empty string.
  if (!textual || (!stripped.empty() &&
                   std::ranges::all_of(stripped, [](char c) { return c >= '0' && c <= '9'; }))) {
    // Without a positive score there is nothing to look up, and the "?" set here makes the check
    // further down leave the Grade field out.
    const auto by_score = rank > 0 ? data::rank_grade_of_value(DynValue(rank)) : std::nullopt;
    grade = by_score ? DynValue(std::string(*by_score)) : DynValue("?");
  }
  const i64 skills = int_or(report, "skills_bought", 0);
  const i64 skill_points = int_or(report, "skill_points", 0);

  DynArray fields{field("Trainee", std::string(trainee)), field("Scenario", std::string(scenario)),
                  field("Session", fmt::format("#{} this loop", sessions)),
                  field("Fans", with_thousands(fans))};
  if (grade.truthy() && !(grade.is_string() && grade.text() == "?"))
    fields.push_back(field("Grade", py_str(grade)));
  if (rank != 0) fields.push_back(field("Rank score", with_thousands(rank)));
  const auto stat = [&](std::string_view key) { return py_str(report[key]); };
  fields.push_back(field("Final stats",
                         fmt::format("**SPD** {}{}**STA** {}{}**PWR** {}\n**GUT** {}{}**WIT** {}",
                                     stat("speed"), kWideDot, stat("stamina"), kWideDot,
                                     stat("power"), stat("guts"), kWideDot, stat("wiz")),
                         false));
  // Four skills and 120 points read "4 skill(s) with 120 SP"; with no skills the same points are
  // reported as unspent, and with neither the text says that none are left.
  std::string bought;
  if (skills != 0) {
    bought = fmt::format("{} skill(s) with {} SP", skills, with_thousands(skill_points));
  } else if (skill_points != 0) {
    bought = fmt::format("none {} {} SP unspent", kDash, with_thousands(skill_points));
  } else {
    bought = fmt::format("none {} no SP left", kDash);
  }
  fields.push_back(field("Skills bought", std::move(bought)));
  const i64 requested = dict_int_or_zero(report, "races_requested");
  const i64 accepted = dict_int_or_zero(report, "races_accepted");
  if (requested != 0 || accepted != 0) {
    fields.push_back(field("Races", fmt::format("{} of {} run (from {})", accepted, requested,
                                                race_source_text(report))));
  }
  if (const auto parts = it_setup_parts(report); !parts.empty()) {
    fields.push_back(field("Setup", fmt::format("{}", fmt::join(parts, kDot))));
  }
  const i64 seconds = report["session_seconds"].truthy() ? py_int(report["session_seconds"])
                                                         : kDefaultSessionSeconds;
  // An attachment address refers to a file sent with the same message, so the payload must go out
  // with a file named kReportIcon for the thumbnail and footer icon to appear.
  const std::string logo = fmt::format("attachment://{}", kReportIcon);

  DynValue embed = DynObject{};
  embed.set("title", fmt::format("{} {} {} Independent Training banked", kMoon, trainee, kDash));
  embed.set("description",
            fmt::format("A {}-minute session finished and was collected automatically.",
                        floor_div(seconds, 60)));
  embed.set("color", kBankedColour);
  embed.set("fields", std::move(fields));
  embed.set("thumbnail", DynObject{{"url", logo}});
  embed.set("footer", DynObject{{"text", fmt::format("Velmor{}Independent Training{}session #{}",
                                                     kDot, kDot, sessions)},
                                {"icon_url", logo}});
  // The text ends in a literal Z, so the time must be UTC here, unlike the local times of the
  // career form. Fractions of a second are dropped first.
  embed.set("timestamp", format_time(utc_time_of(std::floor(now)), "%Y-%m-%dT%H:%M:%SZ"));
  return DynObject{{"embeds", DynArray{std::move(embed)}}};
}

}  // namespace velmor::services
