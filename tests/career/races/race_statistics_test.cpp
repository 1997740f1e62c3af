/*
 * Checks the stored race results and the risk computed from them. Each recorded race is counted
 * twice, once for its program and once for the profile made of preset name and card. The risk is
 * read from the profile when it has enough races and from the program otherwise. The store lives
 * in a temporary folder, so damaged files can be planted under it.
 */
#include "career/races/race_intelligence.h"
#include "data/routes/route_tables.h"
#include "support/support.h"

namespace velmor::career {
namespace {

class RaceStatistics : public testing::Test {
 protected:
  RaceStatistics() {
    races_.program.set(7, R"({"name": "Oaks", "distance": 2400, "ground": 1})"_json);
    races_.grade_by_program[7] = "G1";
  }

  void run(i64 first_rank, i64 final_rank, i64 clocks = 0, i64 card = 100101) {
    DynValue career;
    career.slot("data").slot("chara_info").set("card_id", card);
    // The outcome takes the final rank before the first one, the reverse of this helper's
    // parameters. Using clocks also marks the clock policy as enabled.
    race_outcome_record(store_, races_, {7, final_rank, first_rank, clocks, 34, clocks > 0},
                        R"({"name": " Late Mile "})"_json, career, 99.9);
  }

  DynValue risk(i64 card) const { return race_outcome_risk(store_.read(), 7, card, "Late Mile"); }

  TempFolder folder_;
  CapturedLog log_;
  data::RaceMap races_;
  RaceStatsStore store_{folder_ / "stats.json"};
};

TEST_F(RaceStatistics, CountsEachRaceUnderItsProgramAndItsProfile) {
  run(1, 1);
  run(4, 1, 2);
  // Without a final rank the first rank, 3, is counted.
  run(3, 0);
  // With no rank at all the race isn't counted, so starts stays at 3.
  run(0, 0);
  // The time 99.9 is stored as 99, and " Late Mile " becomes the key part late_mile.
  const DynValue expected = R"({"starts": 3, "wins": 2, "losses": 1, "clean_wins": 1,
      "wins_after_clock": 1, "unrescued_losses": 1, "clock_retry_races": 1, "clocks_used": 2,
      "clock_policy_enabled_starts": 1, "clock_policy_disabled_starts": 2, "ranks": [1, 1, 3],
      "last_rank": 3, "last_turn": 34, "last_seen_at": 99, "name": "Oaks", "grade": "G1",
      "distance_m": 2400, "terrain": "turf"})"_json;
  EXPECT_EQ(store_.read()["programs"]["7"], expected);
  EXPECT_EQ(store_.read()["profiles"]["late_mile:100101"]["7"], expected);
}

TEST_F(RaceStatistics, KeepsTheLastFiftyRanks) {
  DynObject entry;
  for (i64 rank = 1; rank <= 51; ++rank) race_stats_update(entry, rank, {}, 0);
  EXPECT_EQ(entry["ranks"].size(), 50);
  // The 51st rank pushes out the oldest, so the list now begins with 2.
  EXPECT_EQ(entry["ranks"][size_t{0}], 2);
}

TEST_F(RaceStatistics, AProfileIsJudgedOnItsOwnRacesOnceItHasTwo) {
  run(2, 1, 1);
  EXPECT_EQ(risk(100101)["confidence"], "low");
  run(2, 1, 1);
  EXPECT_EQ(risk(100101)["clock_dependency_penalty"], 35);
  // This loss belongs to another card. It leaves the first profile's penalty at 0, and with a
  // single race the new profile falls back to the program.
  run(9, 9, 0, 100201);
  EXPECT_EQ(risk(100101)["penalty"], 0);
  EXPECT_EQ(risk(100201)["scope"], "program");
  EXPECT_EQ(race_outcome_stats(R"({"starts": 3, "wins": 1, "ranks": [1, 4, 6]})"_json)["penalty"],
            56.667);
}

TEST_F(RaceStatistics, AFileThatCannotBeUsedIsNeverOverwritten) {
  // Valid JSON of the wrong shape: the race is skipped with a log line and the file stays as it
  // was.
  folder_.write("stats.json", R"({"programs": []})");
  run(1, 1);
  EXPECT_EQ(folder_.read("stats.json"), R"({"programs": []})");
  EXPECT_TRUE(
      log_.contains("skipped: AttributeError: 'list' object has no attribute 'setdefault'"));

  // Text that can't be parsed is moved aside under a name with the time, 99, and counting starts
  // afresh.
  folder_.write("stats.json", "{cut off");
  run(1, 1);
  EXPECT_EQ(folder_.read("stats.corrupt-99.json"), "{cut off");
  EXPECT_EQ(store_.read()["programs"]["7"]["starts"], 1);
}

}  // namespace
}  // namespace velmor::career
