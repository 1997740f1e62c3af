/*
 * Turns stored run records into uniform rows for a statistics page, newest first.
 * `career_statistics` passes each record with its position to `run_record_normalize`, which reads
 * the fields through lenient helpers, so that a number kept as text still counts, and then sorts
 * the rows and counts them. No state is shared between calls.
 */
#include "services/history/career_statistics.h"

#include <algorithm>
#include <cmath>

#include "core/time/time_parse.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::services {
namespace {

// The scenarios 1 to 5, short enough for a column.
constexpr std::string_view kScenarioLabels[] = {"URA Finale", "Unity Cup", "Grand Live", "MANT",
                                                "Grand Masters"};
// Matched as parts of lower-cased text, so "fail" also covers "Failed" and "failure". A new word
// has to be in lower case.
constexpr std::string_view kFailureWords[] = {"abandon", "fail",    "retire", "incomplete",
                                              "error",   "stopped", "aborted"};

std::string field_text(const DynValue& value) {
  return value.is_number() ? py_str(value) : value.text();
}

i64 field_int(const DynValue& value) {
  if (value.is_number()) return json_number_as_int(value);
  const double number = try_float(value).value_or(0);
  // Infinity and NaN have no integer value and become 0, like text that is no number.
  return std::isfinite(number) ? saturating_int(number) : 0;
}

DynValue id_or_null(const DynValue& value) { return py_or(field_int(value), DynValue::null()); }

std::string scenario_label(i64 id) {
  if (id < 1) return {};
  // Ids 1 to 5 index the labels from zero, so 4 gives "MANT", while 6 gives "Scenario 6".
  if (id > std::ssize(kScenarioLabels)) return fmt::format("Scenario {}", id);
  return std::string(kScenarioLabels[id - 1]);
}

// "1:02:03", "5:30" or "42".
i64 clock_text_seconds(std::string_view text) {
  const auto pieces = split(text, ":");
  if (pieces.size() > 3) return 0;
  // A double, so that huge pieces cannot overflow an integer. "1:02:03" runs 1, 62, 3723.
  double seconds = 0;
  for (const std::string_view piece : pieces) {
    // Unreadable pieces become -1 and are refused together with negative ones.
    const i64 number = parse_plain_int(str_trim(piece)).value_or(-1);
    if (number < 0) return 0;
    seconds = seconds * 60 + static_cast<double>(number);
  }
  return saturating_int(seconds);
}

i64 career_length(const DynValue& record) {
  const i64 seconds = field_int(record["career_seconds"]);
  return seconds > 0 ? seconds : clock_text_seconds(field_text(record["run_time"]));
}

bool tells_of_failure(const DynValue& value) {
  const std::string text = to_lower(value.text());
  return std::ranges::any_of(kFailureWords,
                             [&](std::string_view word) { return contains(text, word); });
}

}  // namespace

DynValue run_record_normalize(const DynValue& record, size_t position) {
  const std::string ts = field_text(record["ts"]);
  const std::string run_id = field_text(record["run_id"]);
  const i64 scenario_id = field_int(record["scenario_id"]);
  // Without a run id, the position keeps the keys of two runs with the same timestamp apart.
  DynObject row{{"key", run_id.empty() ? fmt::format("{}#{}", ts, position) : run_id},
                {"ts", ts},
                {"when", iso_utc_seconds(ts)},
                {"trainee", field_text(record["trainee"])},
                {"card_id", id_or_null(record["card_id"])},
                {"trained_chara_id", id_or_null(record["trained_chara_id"])},
                {"scenario_id", scenario_id},
                {"scenario", scenario_label(scenario_id)}};
  for (const char* key : {"preset", "grade", "rank_label"}) row.set(key, field_text(record[key]));
  for (const char* key :
       {"rank_score", "fans", "wins", "skill_point", "skill_count", "race_count"}) {
    row.set(key, field_int(record[key]));
  }

  const DynValue& stats = record["stats"];
  for (const char* key : {"speed", "stamina", "power", "guts", "wiz"}) {
    row.set(key, field_int(stats[key]));
  }
  // Falls back to the other spelling, "wit", when "wiz" is absent or zero.
  if (!row["wiz"].truthy()) row.set("wiz", field_int(stats["wit"]));

  const std::string outcome = field_text(record["outcome"]);
  // The shown outcome prefers "outcome" over "status", but `failed` looks at both and at "error",
  // so a row can show a good outcome and still count as failed.
  row.update({{"run_time", field_text(record["run_time"])},
              {"secs", career_length(record)},
              {"account", field_text(record["account"])},
              {"account_label", field_text(record["account_label"])},
              {"it", record["mode"].text() == "independent"},
              {"outcome", outcome.empty() ? field_text(record["status"]) : outcome},
              {"failed", record["error"].truthy() || tells_of_failure(record["outcome"]) ||
                             tells_of_failure(record["status"])}});
  return row;
}

DynValue career_statistics(const DynArray& records) {
  // Walked backwards, so that of two runs of the same second the one stored later comes first.
  DynArray rows;
  // Tests before it decrements, so the unsigned index ends at 0 and an empty list is skipped.
  for (size_t position = records.size(); position-- > 0;) {
    rows.push_back(run_record_normalize(records[position], position));
  }
  // Has to be stable to keep that order among equal times. Rows without a readable time count as
  // 0.
  std::ranges::stable_sort(rows, std::greater{},
                           [](const DynValue& row) { return row["when"].as_int().value_or(0); });

  // Both counts are taken before `rows` is moved into the result.
  const size_t count = rows.size();
  const auto it_count =
      std::ranges::count_if(rows, [](const DynValue& row) { return row["it"].truthy(); });
  return DynObject{
      {"ok", true}, {"count", count}, {"it_count", it_count}, {"careers", std::move(rows)}};
}

}  // namespace velmor::services
