#include <limits>

#include "core/json/json.h"
#include "services/reports/report_catalog.h"
#include "services/reports/run_record.h"
#include "services/reports/session_ranking.h"
#include "services/reports/weekly_digest.h"
#include "support/support.h"
#include "tests/services/reports/report_host_fake.h"

namespace velmor::services {
namespace {

TEST(ReportCatalog, ReadsNamesAndG1FactsAndKeepsOnlyAWholeCatalogue) {
  TempFolder base;
  base.write("data/skill_data.json", R"({"10": {"name": "Sprint"}, "1_1": "Joined",
      "x": "skipped", "12": {"name": ""}, " 13 ": "Padded"})");
  base.write("data/support_cards.json", R"([{"support_card_id": 30001, "name": "Hat"}])");
  base.write("data/race_planner.json", R"([{"grade": "G1", "program_id": "123"},
      {"grade": "g1", "program_id": 5}, {"grade": "G1", "program_id": "x"}, 7])");
  base.write("data/succession_g1_saddle_ids.json", R"({"ids": [5, 3, 5]})");

  ReportCatalogCache cache;
  const auto first = cache.get(base.path());
  EXPECT_EQ(std::get<NameTable>(first->skill_names),
            (NameTable{{10, "Sprint"}, {11, "Joined"}, {13, "Padded"}}));
  EXPECT_EQ(first->g1_program_ids, (IntSet{123}));
  EXPECT_EQ(first->g1_saddle_ids, (IntSet{3, 5}));
  base.write("data/skill_data.json", "{}");
  EXPECT_EQ(cache.get(base.path()), first);  // complete, so kept
  EXPECT_EQ(cache.get(std::nullopt), first);

  ReportCatalogCache fresh;
  base.write("data/support_cards.json", R"([{"support_card_id": 1, "name": "A"}, 2])");
  const auto broken = fresh.get(base.path());
  EXPECT_EQ(std::get<Error>(broken->card_names).message(), "'int' object has no attribute 'get'");
  EXPECT_NE(fresh.get(base.path()), broken);  // read again each time
  EXPECT_EQ(ReportCatalogCache().get(std::nullopt), nullptr);
}

TEST(ReportCatalog, ReadsTheCareerSummaryAsAnObject) {
  EXPECT_TRUE(career_summary_read(R"({"career_summary": 0})"_json).empty());
  EXPECT_TRUE(career_summary_read(R"({})"_json).empty());
  EXPECT_EQ(error_of([] { career_summary_read(R"({"career_summary": [["a", 1]]})"_json); }),
            "AttributeError: 'list' object has no attribute 'get'");
  EXPECT_EQ(error_of([] { dict_or_empty(2.5); }),
            "AttributeError: 'float' object has no attribute 'get'");
}

TEST(SessionRanking, PlacesTheCareerAmongTheRankedOnes) {
  const DynArray rows = R"([{"run_id": 1, "rank_score": 900, "trainee": "A", "grade": "B"},
      {"run_id": 2, "rank_score": 1200, "trainee": "B", "grade": ""},
      {"run_id": 3, "rank_score": 900}, {"run_id": 4, "rank_score": 0},
      {"run_id": 5, "rank_score": -1234567}, {"run_id": 6, "rank_score": 100},
      {"run_id": 7, "rank_score": 50}])"_json.items();
  EXPECT_EQ(session_ranking_text(rows, R"({"run_id": 1})"_json),
            "**#2 of 6** this session\n1. B — ? (1,200)\n2. A — B (900)\n3. ? — ? (900)\n"
            "4. ? — ? (100)\n5. ? — ? (50)");
  EXPECT_TRUE(session_ranking_text(rows, R"({"run_id": 99})"_json)->starts_with("**#? of 6**"));
  EXPECT_EQ(session_ranking_text(R"([{"rank_score": 0}])"_json.items(), 5), std::nullopt);
  EXPECT_EQ(error_of([] { session_ranking_text(R"([{"rank_score": "1,200"}])"_json.items(), {}); }),
            "ValueError: invalid literal for int() with base 10: '1,200'");
}

TEST(CareerRunRecord, HoldsTheTwentyFiveMembersInOrder) {
  FakeReportHost host;
  host.deck = R"({"card_id": 100100, "deck": [30001, 0, "30002", null], "deck_id": 3,
                   "friend_card_id": 30002, "scenario_id": 4})"_json;
  host.factors = R"([{"id": 1001, "name": "Speed", "stars": 3, "category": "stat"}, 7])"_json;
  RunRecordInput input{
      .counts = RaceCounts{.races_entered = 10, .wins = 3},
      .preset = "Main",
      .career_summary = R"({"rank_score": 1500, "factor_ids": [0, 1001, "", 2002],
                           "race_results": [{"result_rank": 1}]})"_json,
      .run = R"({"run_id": "r1", "total_run_time": "01:00:00", "career_seconds": 5400.9})"_json,
      .report = R"({"skills_bought_names": ["Sprint"], "skills_refused": null})"_json};
  input.career_summary.set("fans", std::numeric_limits<double>::quiet_NaN());
  const DynValue record = career_run_record_build(input, host, 1.75e9);
  EXPECT_EQ(record, R"({"trainee": "Trainee 100100", "card_id": 100100, "scenario": 4,
      "preset": "Main", "grade": "L1500", "rank_score": 1500, "run_id": "r1",
      "finished_at": "2025-06-15T15:06:40Z", "stats": {}, "fans": null,
      "sparks": [{"factor_id": 1001, "name": "Speed", "stars": 3, "category": "stat"}],
      "spark_ids": [1001, 2002], "skills": null, "skill_points_left": null,
      "skills_bought": ["Sprint"], "skills_refused": [], "races": null, "wins": 3,
      "g1_wins": null, "race_results": [{"result_rank": 1}], "deck": [30001, 30002],
      "support_cards": [30001, 30002], "training": {"deck_id": 3, "friend_card_id": 30002},
      "run_time": "01:00:00", "career_seconds": 5400})"_json);
  std::vector<std::string> keys;
  for (const auto& [key, value] : record.members()) keys.push_back(key);
  EXPECT_EQ(keys.size(), 25u);
  EXPECT_EQ(keys[7], "finished_at");
  EXPECT_EQ(keys[24], "career_seconds");
}

TEST(CareerRunRecord, FallsBackWhenLookUpsFailAndRefusesABadDeck) {
  FakeReportHost host;
  host.deck = DynValue();
  const RunRecordInput input{.career_summary = R"({"rank_score": "abc", "factor_ids": [5]})"_json,
                             .run = DynArray{},
                             .report = DynObject{}};
  const DynValue record = career_run_record_build(input, host, 0);
  EXPECT_EQ(record["grade"], DynValue());
  EXPECT_EQ(record["sparks"], R"([{"factor_id": 5}])"_json);
  EXPECT_EQ(record["training"], R"({"deck_id": null, "friend_card_id": null})"_json);
  EXPECT_EQ(record["career_seconds"], DynValue(0));

  host.deck = DynArray{};
  EXPECT_EQ(record["finished_at"], DynValue("1970-01-01T00:00:00Z"));
  host.deck = R"([1])"_json;
  EXPECT_EQ(error_of([&] { career_run_record_build(input, host, 0); }),
            "AttributeError: 'list' object has no attribute 'get'");
  host.deck = R"({"deck": ["x"]})"_json;
  EXPECT_EQ(error_of([&] { career_run_record_build(input, host, 0); }),
            "ValueError: invalid literal for int() with base 10: 'x'");
}

constexpr double kNow = 1'750'000'000;  // 2025-06-15T15:06:40Z; the week began 2025-06-08

TEST(WeeklyDigest, SumsTheWeekAndMarksNewcomersToTheBoard) {
  const DynArray runs = R"([
      {"ts": "2025-06-01T00:00:00Z", "trainee": "Old", "rank_score": 15000, "grade": "S+"},
      {"ts": "2025-06-08T15:06:40Z", "trainee": "Edge", "grade": "S", "fans": 1500},
      {"trainee": "NoStamp", "rank_score": 9000},
      {"ts": "2025-06-10T00:00:00Z", "trainee": "New", "rank_score": 16000, "grade": "LG",
       "fans": 250},
      {"ts": "2025-06-11T00:00:00Z", "trainee": "Old", "rank_score": 15000.0, "grade": "A+"}])"_json
                            .items();
  const auto digest = leaderboard_build(runs, kNow);
  ASSERT_TRUE(digest);
  EXPECT_EQ(*digest, R"json({"embeds": [{"title": "Velmor — Weekly Digest", "color": 2829099,
      "fields": [{"name": "Runs completed", "value": "3", "inline": true},
                 {"name": "Best grade", "value": "S", "inline": true},
                 {"name": "Fans gained", "value": "1,750", "inline": true},
                 {"name": "All-time leaderboard", "value":
                  "`#1` **New** — LG (16,000) • NEW\n`#2` **Old** — S+ (15,000)\n`#2` **Old** — A+ (15,000)",
                  "inline": false}],
      "footer": {"text": "Season = calendar month • Hall of Fame archives each champion"}}]})json"_json);
}

TEST(WeeklyDigest, NothingForAnEmptyWeekAndErrorsForBadRuns) {
  EXPECT_EQ(leaderboard_build(R"([{"ts": "2025-06-08T15:06:39Z"}, {"rank_score": 5}])"_json.items(),
                              kNow),
            std::nullopt);
  const auto lone = leaderboard_build(R"([{"ts": "2025-06-09T00:00:00Z"}])"_json.items(), kNow);
  EXPECT_EQ((*lone)["embeds"][0]["fields"][3]["value"], DynValue("—"));
  EXPECT_EQ((*lone)["embeds"][0]["fields"][1]["value"], DynValue("—"));
  EXPECT_EQ(error_of([] { leaderboard_build(R"([null])"_json.items(), kNow); }),
            "AttributeError: 'NoneType' object has no attribute 'get'");
  EXPECT_EQ(error_of([] {
              leaderboard_build(R"([{"ts": "2025-06-09T00:00:00Z", "grade": ["S"]}])"_json.items(),
                                kNow);
            }),
            "TypeError: unhashable type: 'list'");
}

}  // namespace
}  // namespace velmor::services
