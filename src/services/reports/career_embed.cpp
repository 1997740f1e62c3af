/*
 * Builds the chat embed for one finished career, in a full or a short form. The texts both forms
 * share are made first and passed by value, so that each form can move the session fields out of
 * them. The full form adds its fields in display order, from summary and session times through the
 * racing and roster sections, and ends with a spacer on the last field. It also returns the
 * tallies, which use the same grade and race counts as the embed. Nothing here catches the errors
 * of the section helpers, so they reach the caller.
 */
#include "services/reports/career_embed.h"
#include "services/notifications/career_report_json.h"

#include <fmt/core.h>

#include <cmath>
#include <limits>

#include "core/text/text.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "data/tables/rank_grades.h"
#include "services/reports/embed_fields.h"
#include "services/reports/embed_sections.h"

namespace velmor::services {
namespace {

constexpr i64 kReportColour = 15254633;
constexpr std::string_view kFooterText = "Velmor";
// A line of blank braille cells under the last field keeps the embed at its full width.
constexpr size_t kSpacerWidth = 58;
constexpr std::string_view kSpacerCell = "⠀";

struct CommonTexts {
  std::string runs;
  std::string total;
  std::string attachment;
  DynArray session_fields;
};

// Missing times are treated like times with no texts, and an empty text like a missing one, so
// three fields always come back, with "?" or "in progress" as placeholders.
DynArray session_fields(const std::optional<SessionTimes>& times) {
  const auto text_or = [](const std::optional<std::string>& text, std::string_view fallback) {
    return text && !text->empty() ? *text : std::string(fallback);
  };
  const SessionTimes none;
  const SessionTimes& shown = times ? *times : none;
  return {embed_field("Session Start", text_or(shown.start_text, "?"), true),
          embed_field("Session Runtime", text_or(shown.runtime_text, "?"), true),
          embed_field("Session End", text_or(shown.end_text, "in progress"), true)};
}

CommonTexts common_texts(const DynValue& report, const CareerEmbedInput& input) {
  const i128 total = int_of_truthy_or_zero(report["total_runs"]);
  // A total of zero or less stands for an open-ended session: three runs done with a total of 0
  // shows as "3/∞".
  return {.runs = report.contains("runs_completed") ? py_str(report["runs_completed"]) : "0",
          .total = total > 0 ? wide_int_text(total) : "∞",
          .attachment = "attachment://" + input.icon_file,
          .session_fields = session_fields(input.session_times)};
}

DynObject footer(const CommonTexts& texts) {
  return {{"text", kFooterText}, {"icon_url", texts.attachment}};
}

DynValue short_embed(const DynValue& report, CommonTexts texts) {
  DynArray fields{
      embed_field("Preset", py_str_or(report["preset"], "?"), true),
      embed_field(
          "Fans",
          fmt::format("{}\n**Σ** {}", format_thousands(int_of_truthy_or_zero(report["fans"])),
                      format_thousands(int_of_truthy_or_zero(report["session_fans_total"]))),
          true),
      embed_field("Run Time", py_str_or(report["duration"], "00:00:00"), true)};
  // Moves the fields alone; the run counts and the attachment text in `texts` are still needed
  // below.
  for (DynValue& field : texts.session_fields) fields.push_back(std::move(field));
  return DynObject{{"title", fmt::format("{} Run {} Completed", "🏁",
                                         fmt::format("{}/{}", texts.runs, texts.total))},
                   {"color", kReportColour},
                   {"fields", std::move(fields)},
                   {"thumbnail", DynObject{{"url", texts.attachment}}},
                   {"footer", footer(texts)}};
}

void add_spacer_line(DynArray& fields) {
  if (fields.empty()) return;
  DynValue& last = fields.back();
  const std::string value = py_str(last["value"]);
  // A field value may hold 1024 characters. The 1 is for the line break, so a last value of up to
  // 965 characters gets the spacer (965 + 58 + 1 = 1024) and a longer one is left alone.
  // Characters are counted, not bytes, since a braille cell takes three bytes in UTF-8.
  if (char_count(value) + kSpacerWidth + 1 > 1024) return;
  std::string spacer;
  for (size_t i = 0; i < kSpacerWidth; ++i) spacer += kSpacerCell;
  last.set("value", fmt::format("{}\n{}", value, spacer));
}

std::string description(const DynValue& report, i128 rank_score, const std::string& grade) {
  std::vector<std::string> items{fmt::format("{} **{}**", "👤", py_str_or(report["profile"], "?")),
                                 fmt::format("**{}**", py_str_or(report["trainee"], "Unknown")),
                                 fmt::format("`{}`", py_str_or(report["preset"], "?")),
                                 py_str_or(report["scenario_name"], "?")};
  // A score of zero counts as no score, and the grade is then left out with it.
  if (rank_score != 0) items.push_back(fmt::format("{} {}", grade, format_thousands(rank_score)));
  return join(items, " · ");
}

// One plain line about the career. A trainee "Ann" with grade B, score 900, 500 fans and 2 G1 wins
// gives "Ann banked - B (900 pts) · 500 fans · 2 G1". Parts that are zero or missing are left out,
// and with none left the head stands alone.
std::string summary_line(const DynValue& report, const std::string& grade_text,
                         const RaceTallies& tallies) {
  const std::string trainee(
      py_strip(report["trainee"].truthy() ? py_str(report["trainee"]) : std::string()));
  const std::string head = trainee.empty() ? "Career banked" : trainee + " banked";
  std::vector<std::string> parts;
  // A score or fan count that cannot be read as a number drops its own part here and does not fail
  // the line.
  if (const auto score = attempt([&] { return py_int_wide(report["rank_score"]); });
      score && *score != 0) {
    std::string grade(py_strip(grade_text));
    // A blank label falls back to the grade worked out from the score alone.
    if (grade.empty()) grade = report_grade_text(std::nullopt, *score);
    // The outer strip removes the leading blank that would remain if the grade were still empty.
    parts.emplace_back(py_strip(fmt::format("{} ({} pts)", grade, format_thousands(*score))));
  }
  if (const auto fans = attempt([&] { return py_int_wide(report["fans"]); }); fans && *fans != 0) {
    parts.push_back(fmt::format("{} fans", format_thousands(*fans)));
  }
  if (tallies.g1_wins && *tallies.g1_wins != 0) {
    parts.push_back(fmt::format("{} G1", wide_int_text(*tallies.g1_wins)));
  }
  return parts.empty() ? head : fmt::format("{} - {}", head, join(parts, " · "));
}

CareerEmbedResult full_embed(const DynValue& report, const CareerEmbedInput& input,
                             CommonTexts texts) {
  const i128 rank_score = int_of_truthy_or_zero(report["rank_score"]);
  const std::string grade = report_grade_text(input.grade_label, rank_score);
  DynArray fields = summary_fields(report, rank_score, grade);
  for (DynValue& field : texts.session_fields) fields.push_back(std::move(field));
  // Tallied once and used for the racing section, the summary line and the returned tallies, so
  // that the three agree.
  const RaceTallies races = race_tallies(report, input.catalog.get());
  append_session_sections(fields, report, input, races);
  append_roster_sections(fields, report, input);
  // Must follow the last append, because it changes whichever field is at the end.
  add_spacer_line(fields);

  DynValue embed = DynObject{
      {"title", fmt::format("{} Career Finished {} Run {}/{}", "🏁", "—", texts.runs, texts.total)},
      {"description", description(report, rank_score, grade)},
      {"color", kReportColour},
      {"fields", std::move(fields)},
      {"thumbnail", DynObject{{"url", texts.attachment}}},
      {"footer", footer(texts)},
      {"timestamp", utc_iso_seconds(input.timestamp)}};
  return {.tallies = CareerTallies{.races_entered = races.races_entered,
                                   .wins = races.wins,
                                   .g1_wins = races.g1_wins,
                                   .summary_line = summary_line(report, grade, races),
                                   .grade = grade},
          .embed = std::move(embed)};
}

}  // namespace

CareerEmbedResult career_report_embed(const DynValue& report, const CareerEmbedInput& input) {
  CommonTexts texts = common_texts(report, input);
  // The test is for truth, not presence: a card_id of 0 or an empty "stats" still gives the short
  // form.
  if (report["card_id"].truthy() || report["stats"].truthy()) {
    return full_embed(report, input, std::move(texts));
  }
  return {.tallies = std::nullopt, .embed = short_embed(report, std::move(texts))};
}

}  // namespace velmor::services
