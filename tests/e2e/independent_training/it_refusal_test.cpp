// An Independent Training start that the game refuses through the real programs: the verdict
// says why in the session log, and nothing was started or paid for.
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

class ItRefusal : public PracticeTest {
 protected:
  // Zero keeps the account's own first parent; another value replaces that parent alone and leaves
  // the rest of the line-up as it was.
  void select_line_up(i64 first_parent = 0) const {
    DynObject changes;
    if (first_parent != 0) changes.set("parent_id_1", first_parent);
    velmor.post("/api/selection", {{"selection", training_tab_selection(changes)}});
  }
  // The details are joined into one text, a line each, so that a single search covers the whole
  // session log.
  std::string log() const {
    std::string lines;
    const DynValue status = velmor.get("/api/independent-training/status").json["status"];
    for (const DynValue& line : status["log"].items()) lines += line["detail"].text() + "\n";
    return lines;
  }
};

TEST_F(ItRefusal, AClosedScenarioWindowIsSaidAndNothingIsSpent) {
  ASSERT_TRUE(start_signed_in());
  game.control("idle", DynObject{{"closed_scenarios", DynArray{1, 2, 3, 4, 5}}});
  select_line_up();
  const DynValue started = velmor.post("/api/independent-training/run", {{"max_sessions", 1}}).json;
  ASSERT_EQ(started["success"], true) << json_dumps(started);
  // The run route has already answered with success, as the game's refusal comes only when the
  // session is started. The verdict therefore has to be awaited in the log.
  EXPECT_TRUE(eventually(
      [&] { return log().find("The scenario window is closed") != std::string::npos; }, 120))
      << log();
  EXPECT_THAT(log(), testing::HasSubstr("Could not start a session (2509)."));
  // The run is stopped before the ledger is read, so the two checks below look at a run that was
  // told to end.
  velmor.post("/api/independent-training/stop");
  EXPECT_TRUE(game.deeds("idle_started").empty());
  EXPECT_TRUE(game.deeds("tp_spent").empty());
}

TEST_F(ItRefusal, AParentNoLongerOnTheAccountIsReplacedByAnotherPairOfItsOwn) {
  ASSERT_TRUE(start_signed_in());
  // The made-up id stands in for a veteran that has left the account since the selection was
  // saved.
  select_line_up(987654321);
  const DynValue started = velmor.post("/api/independent-training/run", {{"max_sessions", 1}}).json;
  ASSERT_EQ(started["success"], true) << json_dumps(started);
  // A start in the game's ledger shows that the replacement pair was accepted, not merely chosen.
  // The session need not be banked, so the run is stopped right after.
  EXPECT_TRUE(eventually([&] { return !game.deeds("idle_started").empty(); }, 120)) << log();
  velmor.post("/api/independent-training/stop");
  EXPECT_THAT(velmor.output(), testing::HasSubstr("no longer on this account - this session uses"));
}

TEST_F(ItRefusal, ACareerStartedByHandOnTheAccountRefusesTheRun) {
  ASSERT_TRUE(start_signed_in());
  select_line_up();
  // The career appears after the line-up is saved, so the selection itself is valid and only the
  // career can block the run.
  game.control("idle", DynObject{{"hand_career", 5}});
  // Unlike the closed scenario, this is refused in the route's own reply, so nothing has to be
  // awaited.
  const DynValue refused = velmor.post("/api/independent-training/run", {{"max_sessions", 1}}).json;
  EXPECT_EQ(refused["success"], false);
  EXPECT_THAT(refused["detail"].text(),
              testing::StartsWith("Career automation is stopped, but a career is still in progress "
                                  "on your account"));
  EXPECT_EQ(velmor.get("/api/independent-training/status").json["status"]["running"], false);
}

}  // namespace
}  // namespace velmor::e2e
