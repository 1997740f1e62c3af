/*
 * Checks the routes that show past careers: the run history with its totals and rankings, the
 * career sessions and the latest decision trace. Tests append runs stamped relative to a manual
 * clock, which makes day and session limits exact to the second, and then compare the replies. The
 * history store, the run state and the run files share one temporary folder, and the routes read
 * what the tests put into them.
 */
#include "web/history/history_routes.h"

#include <limits>

#include "career/records/run_files.h"
#include "career/runner/run_state.h"
#include "core/time/time_parse.h"
#include "services/history/hall_of_fame.h"
#include "services/history/run_history.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

// Gathers one key from all rows in their order, so that a whole column can be compared with a
// single list.
DynValue column(const DynValue& rows, std::string_view key) {
  DynArray values;
  for (const DynValue& row : rows.items()) values.push_back(row[key]);
  return values;
}

class HistoryRoutes : public testing::Test {
 protected:
  HistoryRoutes() { add_history_routes(client.table, {history, run_state, files, clock}); }

  // Turns an age in seconds into a UTC stamp, where 0 means the present moment of the clock. The
  // tests append their runs from oldest to newest.
  void record(double seconds_ago, DynObject run) {
    run.set("ts", format_time(utc_time_of(clock.now() - seconds_ago), kUtcStampPattern));
    history.career_runs_append(std::move(run));
  }

  TempFolder folder;
  // 6 minutes and 40 seconds into a game day.
  ManualClock clock;
  // Reads the clock and folder declared above, as run_state does, so those two must stay first.
  services::RunHistoryStore history{folder.path(), clock};
  career::RunState run_state{career::SessionStatsStore(folder.path(), clock.now())};
  career::RunFiles files{folder.path()};
  RouteClient client;
};

TEST_F(HistoryRoutes, AnswerBeforeAnyCareer) {
  EXPECT_EQ(client.get("/api/run-history").json,
            R"({"runs": [], "count": 0, "total_fans": 0, "best_grade": null, "daily_fans": 0,
                "leaderboard": [], "hall_of_fame": []})"_json);
  EXPECT_EQ(client.get("/api/career/sessions").json["lifetime"],
            R"({"fans": 0, "careers": 0})"_json);
  EXPECT_EQ(client.get("/api/career/decision-trace/latest").json,
            R"({"success": true, "run_id": null, "rows": []})"_json);
  EXPECT_EQ(client.get("/api/bot/records?card_id=7").json["trainee"], DynArray{});
}

TEST_F(HistoryRoutes, TotalsCoverEveryRunAndTheLimitOnlyTheRows) {
  // The game day began 400 seconds ago, so this run, one second older, counts in the total but not
  // in daily_fans: 12 + 30 + 5 is 47, while today has 30 + 5, or 35. Its fans are given as text
  // and still add up.
  record(
      401,
      {{"trainee", "A"}, {"grade", "LG"}, {"rank_score", 80000}, {"fans", "12"}, {"card_id", 1}});
  record(400,
         {{"trainee", "B"}, {"grade", "US"}, {"rank_score", 70000}, {"fans", 30}, {"card_id", 2}});
  // The zero under wiz does not hide the 300 under wit. With no rank_score, this run stays out of
  // the leaderboard.
  record(0, {{"trainee", "C"}, {"fans", 5}, {"stats", DynObject{{"wiz", 0}, {"wit", 300}}}});

  const DynValue view = client.get("/api/run-history?limit=2").json;
  EXPECT_EQ(column(view["runs"], "trainee"), R"(["C", "B"])"_json);
  EXPECT_EQ(view["runs"][0]["wit"], 300);
  EXPECT_EQ(view["count"], 3);
  EXPECT_EQ(view["total_fans"], 47);
  EXPECT_EQ(view["daily_fans"], 35);
  // The best grade belongs to run A, which the limit of 2 has cut from the rows.
  EXPECT_EQ(view["best_grade"], "LG");
  EXPECT_EQ(column(view["leaderboard"], "card_id"), "[1, 2]"_json);
  EXPECT_EQ(view["hall_of_fame"][0]["champion"]["card_id"], 1);
  EXPECT_EQ(client.get("/api/run-history?limit=abc").faults(), "int_parsing query.limit");
}

// Fans add up exactly: past the signed range the totals are unsigned integers, and a total that no
// 64 bits hold fails the request, where the month's total turns to a float.
TEST_F(HistoryRoutes, FanTotalsPastTheSignedRangeStayExact) {
  constexpr i64 kMost = std::numeric_limits<i64>::max();
  record(0, {{"fans", kMost}});
  record(0, {{"fans", 1}});
  const Answer past_signed = client.get("/api/run-history");
  // 9223372036854775807 + 1 is 2 to the power 63, the first value a signed 64-bit integer cannot
  // hold.
  EXPECT_EQ(past_signed.json["total_fans"], DynValue(u64{1} << 63));
  EXPECT_EQ(past_signed.json["daily_fans"], DynValue(u64{1} << 63));
  EXPECT_EQ(past_signed.json["hall_of_fame"][0]["total_fans"], DynValue(u64{1} << 63));
  // The raw body is searched as well, to show that the number is sent with all its digits.
  EXPECT_NE(past_signed.body.find("9223372036854775808"), std::string::npos);

  // These two runs bring the sum to 2 to the power 64, one more than the largest unsigned value.
  record(0, {{"fans", kMost}});
  record(0, {{"fans", 1}});
  EXPECT_EQ(client.get("/api/run-history").status, 500);
  EXPECT_EQ(services::hall_of_fame_build(history.career_runs_read(), "")[0]["total_fans"],
            18446744073709551616.0);
}

TEST_F(HistoryRoutes, EqualScoresShareARankUpToTwentyRows) {
  // Sorted, the scores are 900, 800, 800 and then 700s, ranked 1, 2, 2 and 4: a rank is one more
  // than the number of better runs. Of 28 runs 20 are listed, and the last still has rank 4.
  for (const int score : {800, 900, 800}) record(0, {{"rank_score", score}});
  for (int i = 0; i < 25; ++i) record(0, {{"rank_score", 700}});

  const DynValue ranks = column(client.get("/api/run-history").json["leaderboard"], "rank");
  ASSERT_EQ(ranks.size(), 20u);
  EXPECT_EQ((DynArray{ranks[0], ranks[1], ranks[2], ranks[3], ranks[19]}), "[1, 2, 2, 4, 4]"_json);
}

TEST_F(HistoryRoutes, ABreakOfOverFortyFiveMinutesBeginsASession) {
  // The current session starts 100 seconds ago, which gives the runtime 00:01:40 and leaves only
  // the runs recorded at 0 inside it.
  run_state.session()->store.begin_next_session(clock.now() - 100);
  // From 5401 to 2701 is exactly 2700 seconds, or 45 minutes, which does not yet split, so these
  // two runs form one session with 3 fans. The next gap, 2701 seconds, does.
  record(5401, {{"fans", 1}, {"rank_score", 9}, {"trainee", "first"}});
  record(2701, {{"fans", 2}, {"rank_score", 9}, {"trainee", "second"}});
  // An independent run is skipped entirely: its 100 fans appear in no total, and it does not
  // bridge the long gap it lies in.
  record(1000, {{"fans", 100}, {"mode", "independent"}});
  record(0, {{"fans", 4}, {"run_id", "now"}});
  // A record that cannot be read costs the current session only its own row.
  record(0, {{"career_seconds", "abc"}});

  const DynValue view = client.get("/api/career/sessions").json;
  EXPECT_EQ(column(view["sessions"], "fans"), "[4, 3]"_json);
  EXPECT_EQ(view["sessions"][0]["best"], nullptr);
  // Both runs score 9, and the earlier one is kept as the best.
  EXPECT_EQ(view["sessions"][1]["best"]["trainee"], "first");
  // The four careers include the unreadable record, which adds no fans to 1 + 2 + 4.
  EXPECT_EQ(view["lifetime"], R"({"fans": 7, "careers": 4})"_json);
  EXPECT_EQ(view["current"]["careers"], 1);
  EXPECT_EQ(view["current"]["best"]["run_id"], "now");
  EXPECT_EQ(view["current"]["runtime"], "00:01:40");
  // A negative limit is raised to one session.
  EXPECT_EQ(client.get("/api/career/sessions?limit=-5").json["sessions"].size(), 1u);
}

TEST_F(HistoryRoutes, TheTraceShowsItsLastLinesButNotAHalfWrittenOne) {
  run_state.set("run_id", "run");
  for (const int turn : {1, 2, 3}) {
    files.run_file_append(career::RunFileKind::Trace, "run", DynObject{{"turn", turn}});
  }
  // Leaves a last line with no end, as if the writer were still busy with it.
  append_to_file(files.run_file_path(career::RunFileKind::Trace, "run"), R"({"turn": )");

  const DynValue trace = client.get("/api/career/decision-trace/latest?limit=3").json;
  EXPECT_EQ(trace["run_id"], "run");
  // The limit of 3 takes the lines for turns 2 and 3 and the unfinished one. That last line is
  // dropped afterwards, so two rows remain and turn 1 does not move up.
  EXPECT_EQ(column(trace["rows"], "turn"), "[2, 3]"_json);
}

}  // namespace
}  // namespace velmor::web
