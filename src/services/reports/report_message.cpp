/*
 * Assembles the message for one finished career without sending it. Missing facts are first filled
 * in from the deck record and the host; the completed report then feeds the embed, the pings and
 * the run record. The embed is built early because its tallies supply the summary line and the
 * race counts of the record. What the pictures need is returned beside the payload.
 */
#include "services/reports/report_message.h"

#include "core/text/text.h"
#include "core/value/value.h"
#include "services/reports/career_pings.h"
#include "services/reports/report_catalog.h"
#include "services/reports/run_record.h"

namespace velmor::services {
namespace {

// The chat service's limit on a message's text, in characters.
constexpr size_t kContentLimit = 2000;

// Works on a copy, so the caller's report stays as it was. The host's refused skills are asked for
// only when the input has no deck record of its own, since the host speaks for the current run. A
// list already in the report is kept, even an empty one.
DynValue report_with_deck_facts(const CareerReportInput& input, const DynValue& deck_record,
                                const ReportHooks& host) {
  DynValue report = input.report;
  if (!report["friend_card_id"].truthy() && deck_record["friend_card_id"].truthy()) {
    report.set("friend_card_id", deck_record["friend_card_id"]);
  }
  if (!input.deck_record && !report.contains("skills_refused")) {
    DynArray refused;
    for (const std::string& skill : host.refused_skills()) refused.emplace_back(skill);
    report.set("skills_refused", std::move(refused));
  }
  return report;
}

// Sparks are optional: a failed lookup gives nothing, and the report goes out without them.
std::optional<DynValue> factor_details_of(const DynValue& summary, const ReportHooks& host) {
  if (!summary["factor_ids"].truthy()) return std::nullopt;
  const DynValue* card = summary.find("card_id");
  return attempt(
      [&] { return host.factor_details(summary["factor_ids"], card ? *card : DynValue()); });
}

void shape_embed(DynValue& embed, const CareerReportInput& input) {
  if (!embed.is_object()) return;
  if (input.title && !input.title->empty()) embed.set("title", *input.title);
  if (!input.extra_fields.empty()) {
    // Anything but an array under "fields" is replaced, so that the extra fields always have a
    // list to join.
    DynArray fields = embed["fields"].is_array() ? embed["fields"].items() : DynArray{};
    for (const DynValue& field : input.extra_fields) fields.push_back(field);
    embed.set("fields", std::move(fields));
  }
}

// Without readable settings there is no summary line, as nothing tells whether it was switched on.
bool summary_wanted(const std::optional<SectionSwitches>& sections, std::string_view line) {
  return sections && !py_strip(line).empty() && section_on(*sections, "summary");
}

void add_summary_to_content(DynObject& payload, std::string_view line) {
  // The copy into a string belongs in this statement: the conditional yields a view, and the text
  // that py_str returns is gone once the statement ends.
  const std::string mention(payload["content"].truthy() ? py_strip(py_str(payload["content"]))
                                                        : std::string_view());
  const std::string summary(py_strip(line));
  const std::string text = mention.empty() ? summary : mention + " " + summary;
  // The mention stands first, so the cut takes from the end of the summary. A mention of 20
  // characters, a space and a summary of 1990 make 2011, and the last 11 are lost.
  payload.set("content", std::string(py_str_prefix(text, kContentLimit)));
}

}  // namespace

CareerReportMessage spark_notices(const CareerReportInput& input, const ReportHooks& host,
                                  std::shared_ptr<const ReportCatalog> catalog,
                                  const std::optional<SectionSwitches>& sections, double now) {
  // A record in the input wins over the host's snapshot, even when it is empty; the host is asked
  // only when there is none.
  const DynValue deck_record =
      dict_or_empty(input.deck_record ? *input.deck_record : host.run_request_snapshot());
  const DynValue report = report_with_deck_facts(input, deck_record, host);
  const DynValue& summary = input.career_summary;
  // A missing or zero score becomes 0, which below means no grade label.
  const i128 rank = summary["rank_score"].truthy() ? py_int_wide(summary["rank_score"]) : 0;
  const std::optional<DynValue> factors = factor_details_of(summary, host);

  // The catalogue is moved in here, so `catalog` must not be used after this point.
  CareerEmbedInput embed_input{.icon_file = std::string(kReportIcon),
                               .grade_label = rank != 0 ? host.rank_label_of(rank) : std::nullopt,
                               .ranking_text = input.ranking_text,
                               .session_times = input.session_times,
                               .sparks = factors,
                               .daily_fans = input.daily_fans,
                               .catalog = std::move(catalog),
                               .timestamp = now};
  CareerEmbedResult built = career_report_embed(report, embed_input);
  // Has to come before the payload is made, which takes the embed as it stands at that moment.
  shape_embed(built.embed, input);

  DynObject payload{{"embeds", DynArray{built.embed}}};
  const std::string line = built.tallies ? built.tallies->summary_line : std::string();
  // The ping sets "content" outright and the summary is appended to what it finds there. In the
  // other order the ping would wipe out the summary.
  if (auto ping = ping_fragment(report, host)) {
    payload.set("content", (*ping)["content"]);
    payload.set("allowed_mentions", (*ping)["allowed_mentions"]);
  }
  if (summary_wanted(sections, line)) add_summary_to_content(payload, line);

  RunRecordInput record_input{.preset = input.preset,
                              .factor_info = factors,
                              .career_summary = summary,
                              .run = input.run,
                              .report = report,
                              .deck_info = input.deck_record};
  // Without tallies the record keeps its default counts and grade, and the empty line above has
  // already ruled out a summary.
  if (built.tallies) {
    record_input.counts = RaceCounts{.races_entered = built.tallies->races_entered,
                                     .wins = built.tallies->wins,
                                     .g1_wins = built.tallies->g1_wins};
    record_input.grade_text = built.tallies->grade;
  }
  DynValue run_record = career_run_record_build(record_input, host, now);

  // The career summary's card comes first if it is truthy. The deck record's is then taken as it
  // is, even when falsy, and null is left when neither has one.
  const DynValue card_id = summary["card_id"].truthy()       ? summary["card_id"]
                           : deck_record.contains("card_id") ? deck_record["card_id"]
                                                             : DynValue();
  return {.payload = std::move(payload),
          .run_record = std::move(run_record),
          .card_id = card_id,
          .deck = deck_record["deck"].truthy() ? deck_record["deck"] : DynValue(DynArray{}),
          .friend_card_id =
              deck_record["friend_card_id"].truthy() ? deck_record["friend_card_id"] : DynValue(0)};
}

}  // namespace velmor::services
