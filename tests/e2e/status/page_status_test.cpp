/*
 * Plays one career over HTTP with a generated preset and checks what the status endpoint reports
 * along the way. The account is null until the sign-in, then the state goes from "stopped" to
 * "training" and back. A turn delay holds the career open while it is inspected, and is lifted to
 * let it finish.
 */
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

class PageStatus : public PracticeTest {
 protected:
  DynValue status() const { return velmor.get("/api/ui2/status").json; }
};

TEST_F(PageStatus, FollowsACareerPlayedWithAnAutoPreset) {
  ASSERT_TRUE(velmor.start());
  EXPECT_EQ(status()["account"], DynValue());
  EXPECT_EQ(velmor.get("/api/ui2/scenarios").json["scenarios"][3]["name"],
            "Make a New Track!! (MANT)");
  EXPECT_GT(velmor.get("/api/ui2/setupdata").json["card_aptitudes"].size(), 0);

  ASSERT_EQ(sign_in()["success"], true);
  EXPECT_EQ(status()["state"], "stopped");
  EXPECT_EQ(status()["account"]["name"], "Trainer practice");

  const DynValue built =
      velmor.post("/api/presets/auto-generate", {{"scenario_id", 1}}).json["created"][0];
  ASSERT_EQ(velmor.post("/api/settings/turn-delay", {{"min", 100}, {"max", 100}}).status, 200);
  // The generated preset takes the place of "Default" in the request.
  const DynObject request = run_request({{"preset_name", built["preset"]}});
  ASSERT_EQ(velmor.post("/api/career/run", request).json["success"], true);

  DynValue seen;
  // Keeps the very answer that met the condition, so the checks below read one snapshot instead of
  // asking again.
  ASSERT_TRUE(eventually([&] { return (seen = status())["progress"].is_object(); }));
  EXPECT_EQ(seen["state"], "training");
  EXPECT_TRUE(seen["session_started_at"].is_number());
  EXPECT_EQ(seen["career"]["trainee"], built["voz"]);
  EXPECT_EQ(seen["career"]["preset"], built["preset"]);
  EXPECT_EQ(seen["career"]["parents"][0]["id"], py_int(request["parent_id_1"]));

  velmor.post("/api/settings/turn-delay", {{"disabled", true}});
  ASSERT_TRUE(run_ends());
  seen = status();
  EXPECT_EQ(seen["state"], "stopped");
  EXPECT_EQ(seen["last_error"], DynValue());
  // The key itself must be gone after the run, unlike `last_error`, which reads as null.
  EXPECT_FALSE(seen.contains("career"));
}

}  // namespace
}  // namespace velmor::e2e
