/*
 * Exercises career history from the stored run file to the views derived from it: the end-of-run
 * summary, the statistics table, monthly podiums and daily fan totals. The store cases share a
 * temporary folder, a hand-set clock and a label function, and check both what is returned and
 * what is left on disk. The other cases pass small hand-made records straight to the code under
 * test, with odd types and missing members mixed in to pin the fallbacks.
 */
#include "services/history/run_history.h"

#include "services/history/career_statistics.h"
#include "services/history/career_summary.h"
#include "services/history/daily_fans.h"
#include "services/history/hall_of_fame.h"
#include "support/support.h"

namespace velmor::services {
namespace {

class RunHistory : public testing::Test {
 protected:
  CapturedLog log;
  TempFolder folder;
  ManualClock clock{77};
  // Must stay below the folder and the clock, since members are built in declaration order. The
  // label function gives a recognisable text, so "L9000" proves that a label was made afresh.
  RunHistoryStore store{folder.path(), clock, [](i64 score) { return fmt::format("L{}", score); }};
};

TEST_F(RunHistory, HoldsEachRunOnce) {
  EXPECT_TRUE(store.career_runs_append(DynObject{{"run_id", 5}}));
  EXPECT_FALSE(store.career_runs_append(DynObject{{"run_id", 5.0}}));
  // 5 and 5.0 count as one id, but an empty id identifies nothing, so both records with "" are
  // kept: 1 + 2 = 3.
  EXPECT_TRUE(store.career_runs_append(DynObject{{"run_id", ""}}));
  EXPECT_TRUE(store.career_runs_append(DynObject{{"run_id", ""}, {"last", true}}));

  EXPECT_EQ(store.career_runs_read().size(), 3u);
  EXPECT_EQ(store.career_runs_read(1), R"([{"run_id": "", "last": true}])"_json);
}

TEST_F(RunHistory, BringsGradesAndLabelsUpToDateOnReading) {
  // The bare 1 is dropped. " A " is trimmed, while "?" and 7 give way to the grade of their score:
  // 9000 is B+, 300 is G+. "12.5" has no score to fall back on and becomes null. A label is
  // renewed where one exists and the score is a number, so "kept" stays.
  folder.write("career_runs.json", R"([1, {"grade": " A ", "rank_score": 9000, "rank_label": "old"},
      {"grade": "?", "rank_score": 9000}, {"grade": 7, "rank_score": 300}, {"grade": "12.5"},
      {"rank_score": "abc", "rank_label": "kept"}])");
  EXPECT_EQ(store.career_runs_read(), R"([{"grade": "A", "rank_score": 9000, "rank_label": "L9000"},
      {"grade": "B+", "rank_score": 9000}, {"grade": "G+", "rank_score": 300}, {"grade": null},
      {"rank_score": "abc", "rank_label": "kept"}])"_json);
}

TEST_F(RunHistory, SetsEveryDamagedFileAside) {
  // One text is broken JSON, the other is valid JSON but not a list. Both are moved away under
  // separate numbers, so the second does not replace the first.
  for (const char* damaged : {"[{", "{}"}) {
    folder.write("career_runs.json", damaged);
    EXPECT_TRUE(store.career_runs_append(DynObject{{"run_id", 1}}));
  }
  EXPECT_EQ(folder.read("career_runs.corrupt-77.json"), "[{");
  EXPECT_EQ(folder.read("career_runs.corrupt-78.json"), "{}");
  EXPECT_TRUE(log.contains("was corrupt - preserved as career_runs.corrupt-77.json"));
}

TEST_F(RunHistory, NeverWritesOverAFileThatItCannotRead) {
  // Writing below the name turns career_runs.json into a folder, which exists but cannot be read
  // as a file. Reading gives an empty list, but appending has to fail, or it would replace content
  // nobody has seen.
  const Path inside = folder.write("career_runs.json/unreadable", "");
  EXPECT_TRUE(store.career_runs_read().empty());
  EXPECT_THROW(store.career_runs_append(DynObject{{"run_id", 1}}), OsError);
  EXPECT_TRUE(is_file(inside));
}

TEST(CareerSummary, FallsBackOnTheStatusAndTheRunForWhatTheResultLacks) {
  const RunIdentity run{.ended_at = 1740832215,
                        .preset = DynObject{{"name", "p"}},
                        .run_info = DynObject{{"card_id", 100101}},
                        .trainee_name_of = [](const DynValue& card) { return py_str(card); },
                        .rank_label_of = [](i64) { return "B+2"; }};
  const DynValue summary = career_summary_build(run, R"({"last_fans": 1200, "scenario_id": 4,
      "career_summary": {"rank_score": 9000, "ranking": {"position": 3}}})"_json);

  // Naming the expected object in the loop keeps it alive while its members are walked. Members of
  // the summary that are not listed here go unchecked.
  for (const DynValue expected = R"({"ts": "2025-03-01T12:30:15Z", "grade": "B+", "fans": 1200,
           "rank_label": "B+2", "scenario_id": 4, "card_id": 100101, "ranking": 3, "sparks": [],
           "run_time": "", "stat_targets_mode": "auto"})"_json;
       const auto& [key, value] : expected.members()) {
    EXPECT_EQ(summary[key], value) << key;
  }
  EXPECT_FALSE(summary.contains("trained_chara_id"));
  // With an empty run_time the start comes out equal to the end.
  EXPECT_EQ(run_started_at(summary), 1740832215);
}

TEST(CareerStatistics, FlattensRecordsOfAnyShapeNewestFirst) {
  // 1:02:03 is 3723 seconds, and the negative time counts as 0. The first and third timestamps are
  // the same instant, and the later record goes first. 29 February 2023 does not exist, so that
  // record sorts last.
  const DynValue table = career_statistics(R"([
      {"ts": "2024-03-01T08:00:00Z", "run_time": " 1:02:03 ", "rank_score": "12345.9",
       "stats": {"wit": 350}, "scenario_id": 7, "outcome": "Completed", "status": "Stopped"},
      {"ts": "2023-02-29T00:00:00Z", "run_id": 2, "mode": "independent", "run_time": "-1:00"},
      {"ts": "2024-3-1t8:0:0z", "run_id": "later", "career_seconds": 9, "scenario_id": 4}])"_json
                                               .items());
  std::vector<std::string> rows;
  for (const DynValue& row : table["careers"].items()) {
    rows.push_back(fmt::format("{} {} [{}] {} {} {}", row["key"], row["secs"], row["scenario"],
                               row["rank_score"], row["wiz"], row["failed"]));
  }
  EXPECT_THAT(rows, testing::ElementsAre("later 9 [MANT] 0 0 False",
                                         "2024-03-01T08:00:00Z#0 3723 [Scenario 7] 12345 350 True",
                                         "2 0 [] 0 0 False"));
  EXPECT_EQ(table["it_count"], 1);
}

TEST(HallOfFame, GivesEachMonthItsPodium) {
  // b and c tie at 1200 and the earlier b leads. The nameless record still adds its fans, 1 + 2 +
  // 4 = 7, and "2025" names no month, so it is left out.
  const DynValue records = R"([
      {"ts": "2025-01-31", "trainee": "a", "rank_score": 900, "fans": 1},
      {"ts": "2025-01-02", "trainee": "b", "rank_score": 1200, "fans": 2},
      {"ts": "2025-01-03", "trainee": "c", "rank_score": 1200}, {"ts": "2025-01-04", "fans": 4},
      {"ts": "2025-02-01", "trainee": "d"}, {"ts": "2025"}])"_json;

  std::vector<std::string> months;
  for (const DynValue& month : hall_of_fame_build(records.items(), "2025-02")) {
    months.push_back(fmt::format("{} {} {} ", month["month"], month["live"], month["total_fans"]));
    for (const DynValue& place : month["podium"].items()) months.back() += place["trainee"].text();
  }
  EXPECT_THAT(months, testing::ElementsAre("2025-02 True 0 d", "2025-01 False 7 bca"));
}

TEST(DailyFans, AddsUpByProfileUntilTheGameDayChanges) {
  const CapturedLog log;
  const TempFolder folder;
  DailyFansTracker tracker(folder.path());
  EXPECT_EQ(tracker.daily_fans_add(1500, "2025-03-01", "default"), 1500);
  EXPECT_EQ(tracker.daily_fans_add("700", "2025-03-01", "other"), 700);
  // Text that is no number adds nothing: the next call goes on from 1500 to 2200.
  EXPECT_EQ(tracker.daily_fans_add("many", "2025-03-01", "default"), std::nullopt);
  EXPECT_EQ(tracker.daily_fans_add(700, "2025-03-01", "default"), 2200);
  EXPECT_EQ(tracker.daily_fans_add(1, "2025-03-02", "default"), 1);
}

}  // namespace
}  // namespace velmor::services
