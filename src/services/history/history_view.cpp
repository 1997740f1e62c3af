/*
 * Builds one reply from the whole history: flat rows for the newest runs, and the totals, best
 * grade, day's fans, leaderboard and hall of fame over all records. The last two come back without
 * a card, so their entries are matched to records again to fill in card_id. Records must be oldest
 * first, since both the rows and the card lookup walk from the end to meet the newest first.
 */
#include "services/history/history_view.h"

#include <algorithm>

#include "core/time/time_parse.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/tables/rank_grades.h"
#include "services/history/fan_sum.h"
#include "services/history/hall_of_fame.h"
#include "services/history/leaderboard.h"
#include "services/history/run_history.h"

namespace velmor::services {
namespace {

constexpr size_t kLeaderboardPlaces = 10;

// Counts and stats are converted to integers, with 0 for a missing one, so a damaged number throws
// and fails the entire view. rank_score and wins pass through as they are stored.
DynValue career_summary_row(const DynValue& record) {
  DynObject row;
  for (const char* key : {"ts", "trainee", "scenario_id", "preset", "grade", "rank_score"}) {
    row.set(key, record[key]);
  }
  row.set("fans", py_int_or_zero(record["fans"]));
  row.set("wins", record["wins"]);
  row.set("run_time", record["run_time"]);

  const DynValue& stats = record["stats"];
  for (const char* key : {"speed", "stamina", "power", "guts"}) {
    row.set(key, py_int_or_zero(stats.get(key)));
  }
  // Records hold this stat as wiz or as wit, and the row answers both as wit. A wiz of 0 falls
  // through to wit.
  row.set("wit", py_int_or_zero(py_or(stats["wiz"], stats["wit"])));
  for (const char* key : {"skill_point", "skill_count", "race_count"}) {
    row.set(key, py_int_or_zero(record[key]));
  }

  for (const char* key : {"account", "account_label", "mode"}) {
    row.set(key, py_or(record[key], ""));
  }
  row.set("outcome", py_or(record["outcome"], py_or(record["status"], "")));
  row.set("card_id", record["card_id"]);
  return row;
}

DynArray career_summary_rows(const DynArray& records, i64 limit) {
  // A limit of 0 or less still gives one row. Clamping before the cast keeps a negative limit from
  // becoming a huge size_t.
  const auto wanted = static_cast<size_t>(std::clamp<i64>(limit, 1, kMaxRunRecords));
  DynArray rows;
  for (auto record = records.rbegin(); record != records.rend() && rows.size() < wanted; ++record) {
    rows.push_back(career_summary_row(*record));
  }
  return rows;
}

// The reply answers a total that fits in 64 bits, signed or not, and fails beyond.
template <class Filter>
DynValue fans_of(const DynArray& records, Filter counts) {
  // The sum may leave the 64-bit range on the way, as long as the final total is back inside it.
  FanSum fans;
  for (const DynValue& record : records) {
    if (counts(record)) fans.add(py_int_or_zero(record["fans"]));
  }
  if (auto total = fans.exact()) return *std::move(total);
  throw overflow_error("int too large to answer");
}

DynValue daily_fans(const DynArray& records, double now) {
  const i64 day_start = game_day_start(now);
  const i64 day_end = next_game_day_start(now);
  return fans_of(records, [&](const DynValue& record) {
    // A timestamp that can't be parsed gives an empty optional, which compares as less than
    // day_start, so the record counts for no day. The end is exclusive, so a run at the very
    // moment of the change belongs to the new day alone.
    const auto ended_at = iso_utc_seconds(record["ts"].text());
    return ended_at >= day_start && ended_at < day_end;
  });
}

DynValue best_grade(const DynArray& records) {
  const auto order = [](const DynValue& grade) { return data::rank_grade_order(grade.text()); };
  DynValue best;
  for (const DynValue& record : records) {
    const DynValue& grade = record["grade"];
    // The null test comes first, so order() is not asked about a best that isn't there yet. Of
    // equally ranked grades the first one stays.
    if (grade.truthy() && (best.is_null() || order(grade) > order(best))) best = grade;
  }
  return best;
}

// An entry doesn't say which card it was run with; the newest record that it matches does.
void card_fill(DynValue& entry, const DynArray& records, std::string_view matching_key) {
  const auto source = std::find_if(records.rbegin(), records.rend(), [&](const DynValue& record) {
    return record[matching_key] == entry[matching_key] && record["trainee"] == entry["trainee"];
  });
  entry.set("card_id", source == records.rend() ? DynValue() : (*source)["card_id"]);
}

DynArray leaderboard_card_fill(DynArray entries, const DynArray& records) {
  for (DynValue& entry : entries) card_fill(entry, records, "ts");
  return entries;
}

DynArray hall_of_fame_card_fill(DynArray months, const DynArray& records) {
  for (DynValue& month : months) {
    // Podium entries carry no ts, so score and trainee have to find the record. If one trainee
    // scored 900 twice, both entries take the card of the newer run.
    card_fill(month.slot("champion"), records, "rank_score");
    for (DynValue& entry : month.slot("podium").ensure_array()) {
      card_fill(entry, records, "rank_score");
    }
  }
  return months;
}

}  // namespace

DynObject run_history_view(const DynArray& records, i64 limit, double now) {
  // Has the form of a timestamp's first seven characters, which the hall of fame compares it with
  // to mark the live month. This is the UTC month, while daily_fans goes by the bounds of the game
  // day.
  const std::string month = format_time(utc_time_of(now), "%Y-%m");
  return {{"runs", career_summary_rows(records, limit)},
          {"count", records.size()},
          {"total_fans", fans_of(records, [](const DynValue&) { return true; })},
          {"best_grade", best_grade(records)},
          {"daily_fans", daily_fans(records, now)},
          {"leaderboard",
           leaderboard_card_fill(leaderboard_rows(records, kLeaderboardPlaces), records)},
          {"hall_of_fame", hall_of_fame_card_fill(hall_of_fame_build(records, month), records)}};
}

}  // namespace velmor::services
