// After a banked Independent Training session the real program gives the account's social queue its
// turn, as the club/team step between careers does.
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/social/queued_actions.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Queues one action, starts an Independent Training run over HTTP and waits until its status says
// that it has stopped. The game's deeds then give the time of banking, and the account's saved log
// gives the time at which the action ran.
constexpr double kRunSeconds = 240;

class BankedSessionStep : public PracticeTest {
 protected:
  DynValue status() const { return velmor.get("/api/independent-training/status").json["status"]; }
};

TEST_F(BankedSessionStep, TheQueuedActionRunsAfterTheSessionIsBanked) {
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(velmor.post("/api/selection", {{"selection", training_tab_selection()}}).status, 200);
  // Written before the run starts, so the action is already waiting when the first session is
  // banked.
  social_queue_write(
      velmor,
      DynArray{DynObject{
          {"id", "inv-1"}, {"kind", "inventory_refresh"}, {"args", DynObject{}}, {"at", 1.0}}});
  const DynValue started =
      velmor.post("/api/independent-training/run", DynObject{{"max_sessions", 2}}).json;
  ASSERT_EQ(started["success"], true) << json_dumps(started);
  ASSERT_TRUE(eventually([&] { return !status()["running"].truthy(); }, kRunSeconds))
      << json_dumps(status());

  const DynArray banked = game.deeds("idle_banked");
  ASSERT_FALSE(banked.empty());
  const DynValue state = velmor.account_state();
  EXPECT_EQ(state["social_queue"], DynArray{});
  // Up to two sessions may be banked, yet the action runs once, because it leaves the queue when
  // it is done.
  ASSERT_EQ(state["social_log"].size(), 1u) << json_dumps(state["social_log"]);
  // Compared with the first banked session, so an action that ran before any banking fails here.
  EXPECT_GE(py_float(state["social_log"][0]["at"]), py_float(banked[0]["at"]));
  EXPECT_NE(json_dumps(velmor.get("/api/independent-training/status").json)
                .find("Club/team step after a banked Independent Training session"),
            std::string::npos)
      << velmor.output().substr(velmor.output().size() > 3000 ? velmor.output().size() - 3000 : 0);
}

}  // namespace
}  // namespace velmor::e2e
