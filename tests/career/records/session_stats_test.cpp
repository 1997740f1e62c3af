/*
 * Tests a store that keeps session totals and best runs in files of one folder. A new store on
 * that folder carries an open session on until close_session ends it, while the best runs are
 * ranked overall and per trainee. Times are plain numbers passed in by the caller.
 */
#include "career/records/session_stats.h"

#include "support/support.h"

namespace velmor::career {
namespace {

DynValue run(std::string_view id, i64 card_id, i64 score) {
  return DynObject{{"run_id", id}, {"card_id", card_id}, {"score", score}};
}

// Joins the ids in list order, so one string comparison checks members, order and duplicates.
std::string ids_of(const DynValue& runs) {
  std::string ids;
  for (const DynValue& entry : runs.items()) ids += entry["run_id"].text();
  return ids;
}

TEST(SessionStats, AnOpenSessionOutlivesARestartAndAClosedOneIsSucceeded) {
  const TempFolder folder;
  SessionStatsStore first(folder.path(), 100);
  first.add_career_fans(1200, 110);
  first.note_discarded(120);

  SessionStatsStore second(folder.path(), 200);
  // Fans given as text count as a number, 1200 + 300 = 1500, and each call adds one completed
  // career.
  second.add_career_fans("300", 205);
  EXPECT_EQ(second.begin_or_resume(210), R"({"seq": 1, "started_at": 100, "last_active_at": 210,
      "open": true, "fans_total": 1500, "jewels_spent": 0, "careers_completed": 2,
      "careers_discarded": 1})"_json);

  second.close_session(220);
  // The new session dates from begin_or_resume at 310, not from the constructor at 300.
  EXPECT_EQ(SessionStatsStore(folder.path(), 300).begin_or_resume(310),
            R"({"seq": 2, "started_at": 310, "last_active_at": 310, "open": true, "fans_total": 0,
                "jewels_spent": 0, "careers_completed": 0})"_json);
}

TEST(SessionStats, KeepsTheThreeBestRunsOnceEachAndATieIsNoNewBest) {
  const TempFolder folder;
  SessionStatsStore store(folder.path(), 0);
  store.record_run(run("a", 1, 12000), 1);
  EXPECT_TRUE(store.record_run(run("b", 1, 15000), 2).overall);
  store.record_run(run("c", 1, 9000), 3);
  // Equals b's 15000, so it is no overall best, but it is the first run of card 2.
  const PersonalBest tie = store.record_run(run("d", 2, 15000), 4);
  store.record_run(run("d", 2, 15000), 5);
  store.record_run(R"({"run_id": "e", "score": 99999})"_json, 6);

  EXPECT_FALSE(tie.overall);
  EXPECT_TRUE(tie.trainee);
  const DynValue records = SessionStatsStore(folder.path(), 0).records_snapshot(1);
  // b and d tie and the earlier stays ahead; c falls out as fourth, and e is left out for want of
  // a card_id.
  EXPECT_EQ(ids_of(records["overall"]), "bda");
  EXPECT_EQ(ids_of(records["trainee"]), "bac");
}

TEST(SessionStats, RecordsThatCouldNotBeReadAreKeptAside) {
  const TempFolder folder;
  folder.write("career_records.json", R"({"overall": [{"score": 20000})");
  // The time of this write, 77, goes into the name of the file set aside.
  SessionStatsStore(folder.path(), 0).record_run(run("a", 1, 5), 77);

  EXPECT_EQ(folder.read("career_records.corrupt-77.json"), R"({"overall": [{"score": 20000})");
  EXPECT_EQ(ids_of(SessionStatsStore(folder.path(), 0).records_snapshot({})["overall"]), "a");
}

}  // namespace
}  // namespace velmor::career
