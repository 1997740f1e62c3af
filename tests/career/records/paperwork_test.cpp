/*
 * Tests how a finished career becomes its records: a CareerLog files captured events by turn, a
 * PaperworkLauncher writes the results row and, on request, a JSON report, and career_log_compact
 * later trims a saved log. finished_log feeds each test, so its numbers come back in the expected
 * rows and files. Files go to temporary folders, and time is given by hand, through a ManualClock
 * or an argument.
 */
#include "career/records/paperwork.h"

#include "career/records/log_compaction.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::career {
namespace {

// Later than any file that a test writes.
constexpr double kFarFuture = 4e9;

// The career's own veteran is the row whose id equals the outer trained_chara_id, here 2 with a
// score of 950. Rows 1 and 3 are the surplus that saving and compaction drop.
DynValue finish_call() {
  return R"({"direction": "RES", "endpoint": "single_mode/finish", "turn": 78,
    "data": {"data": {"single_mode_finish_common": {"trained_chara_id": 2, "trained_chara": [
      {"trained_chara_id": 1, "rank_score": 100}, {"trained_chara_id": 2, "rank_score": 950},
      {"trained_chara_id": 3, "rank_score": 300}]}}}})"_json;
}

CareerLog finished_log() {
  CareerLog log(DynObject{{"name", "Sprinter"}}, 4, {.year = 2025, .month = 3, .day = 2});
  const DynValue reply =
      R"({"data": {"chara_info": {"turn": 5}, "free_data_set": {"coin_num": 30}}})"_json;
  // The turn among the event's own fields wins over the reply's chara_info, so this lands on turn
  // 12 and the next two on turn 5.
  log.capture_event("race_result", reply, DynObject{{"turn", 12}, {"rank", 1}});
  log.capture_event("skills_attempt", reply, {});
  log.capture_event("turn", reply, R"({"skill_buy_attempts": [], "offers": 2})"_json);
  // A reply that is not an object opens no turn, which keeps the count at two.
  log.capture_event("unreadable", DynArray{1}, {});
  log.capture_close("finished", {.year = 2025, .month = 3, .day = 2, .hour = 1});
  log.set_outcome({{"rank_score", 950}, {"rank_id", 4}});
  return log;
}

TEST(CareerLog, FilesEachEventUnderItsTurn) {
  const DynValue turns = finished_log().into_document()["turns"];
  ASSERT_EQ(turns.size(), 2u);
  const DynValue& fifth = turns.items().front();
  EXPECT_EQ(fifth["mant_coin"], 30);
  EXPECT_EQ(fifth["offers"], 2);
  // The entry made by skills_attempt survives, although the later turn event brings an empty
  // skill_buy_attempts.
  EXPECT_EQ(fifth["skill_buy_attempts"].size(), 1u);
  EXPECT_EQ(turns[1]["events"].items().at(0)["rank"], 1);
}

TEST(Paperwork, TheResultsRowIsWrittenBeforeTheProgramEnds) {
  const TempFolder folder;
  ManualClock clock;
  // The launcher is a temporary, destroyed at the end of this statement, so the row has to be on
  // disk by then.
  PaperworkLauncher(folder.path(), clock).start({.log = finished_log(), .run_id = "run-1"});

  EXPECT_EQ(folder.read("bot_logs/career_results.jsonl"),
            R"({"run_id": "run-1", "started_at": "2025-03-02T00:00:00", )"
            R"("ended_at": "2025-03-02T01:00:00", "status": "finished", "scenario_id": 4, )"
            R"("preset_name": "Sprinter", "final_turn": 12, "turns_logged": 2, "rank_score": 950, )"
            R"("rank_id": 4, "final_stats": null, "card_id": null, "fans": null})"
            "\n");
  EXPECT_EQ(platform::list_folder(folder / "bot_logs").size(), 1u);
}

TEST(Paperwork, ASavedReportHoldsTheCallsWithOnlyTheCareersOwnVeteran) {
  const TempFolder folder;
  ManualClock clock(kFarFuture);
  // The payload's current_turn of 5 decides where the call is filed, not the outer turn of 4.
  const DynValue request = R"({"turn": 4, "data": {"payload": {"current_turn": 5}}})"_json;
  PaperworkLauncher(folder.path(), clock)
      .start({.log = finished_log(), .api_calls = {request, finish_call()}, .save_report = true});

  const std::string text = folder.read("bot_logs/latest_career_log.json");
  const DynValue report = json_loads_value(text);
  EXPECT_EQ(report["turns"].items().front()["api_calls"], DynArray{request});
  EXPECT_EQ(finish_common_read(report).value().score, 950);
  EXPECT_THAT(text,
              testing::HasSubstr(R"("trained_chara":[{"trained_chara_id":2,"rank_score":950}])"));
  EXPECT_EQ(platform::list_folder(folder / "bot_logs").size(), 3u);
}

TEST(LogCompaction, LeavesAFreshOrUnreadableFileAlone) {
  const TempFolder folder;
  CareerLog log = finished_log();
  log.add_api_call(finish_call());
  const Path path = folder.write("log.json", json_dumps(std::move(log).into_document()));

  // At time 0 the file counts as fresh. At the far later time the two foreign veterans go, and a
  // second pass finds nothing more to drop.
  EXPECT_EQ(career_log_compact(path, 0).rows_dropped, 0u);
  EXPECT_EQ(career_log_compact(path, kFarFuture).rows_dropped, 2u);
  EXPECT_EQ(career_log_compact(path, kFarFuture).rows_dropped, 0u);
  EXPECT_EQ(error_of([&] { career_log_compact(folder.write("cut.json", "{"), kFarFuture); }),
            "RuntimeError: unreadable career log");
}

}  // namespace
}  // namespace velmor::career
