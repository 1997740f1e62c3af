// The dashboard's Independent Training routes through the real programs: the status before any
// run, a stop with nothing running, the run route's refusals, and the panel's two settings.
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// The fixture adds nothing, because each test chooses for itself between a bare start and a
// signed-in one.
class ItRoutes : public PracticeTest {};

TEST_F(ItRoutes, TheStatusAndAStopAnswerBeforeAnyRun) {
  // Started without signing in, which the "Not logged in" refusal further down depends on.
  ASSERT_TRUE(velmor.start());
  const DynValue status = velmor.get("/api/independent-training/status").json;
  EXPECT_EQ(status["success"], true);
  EXPECT_EQ(status["status"]["running"], false);
  EXPECT_EQ(status["status"]["state"], "idle");
  EXPECT_EQ(status["status"]["message"], "Idle.");
  // Comparing the serialized text pins the order of the members as well as their empty values.
  EXPECT_EQ(json_dumps(status["status"]["agenda"]),
            R"({"race_source":"","skill_source":"","races_requested":0,"races_accepted":0,)"
            R"("skills":0,"ground":"","focus":"","tp":0,"source_mode":""})");

  const DynValue stopped = velmor.post("/api/independent-training/stop", DynObject{}).json;
  EXPECT_EQ(stopped["success"], true);
  EXPECT_EQ(stopped["status"]["running"], false);

  const DynValue refused = velmor.post("/api/independent-training/run", DynObject{}).json;
  EXPECT_EQ(json_dumps(refused), R"({"success":false,"detail":"Not logged in"})");

  const DynValue rentals = velmor.get("/api/rentals/today").json;
  EXPECT_EQ(rentals["used"], 0);
  EXPECT_EQ(rentals["left"], 5);
  // A missing or non-integer value falls back to 0 and so fails the check.
  EXPECT_GT(rentals["resets_in"].as_int().value_or(0), 0);
  EXPECT_EQ(velmor.get("/api/independent-training/run").status, 405);
}

TEST_F(ItRoutes, WithoutATrainingTabSelectionNothingIsStarted) {
  // Signing in gets the request past the login refusal, so the missing selection is what stops it.
  ASSERT_TRUE(start_signed_in());
  const DynValue refused = velmor.post("/api/independent-training/run", DynObject{}).json;
  EXPECT_EQ(refused["success"], false);
  EXPECT_THAT(refused["detail"].text(), testing::StartsWith("Nothing to build a session from yet"));
  EXPECT_TRUE(game.deeds("idle_started").empty());

  const DynValue collect = velmor.post("/api/independent-training/collect", DynObject{}).json;
  EXPECT_EQ(collect["success"], false);
  // The flag lets a caller tell an empty collection from a real failure, since success is false in
  // both.
  EXPECT_EQ(collect["nothing_ready"], true) << json_dumps(collect);
}

TEST_F(ItRoutes, TheBankHoldAndFanFillSettingsAreCheckedAndKept) {
  ASSERT_TRUE(velmor.start());
  const auto bank_hold = [&](const DynObject& body) {
    return velmor.post("/api/independent-training/bank-hold", body).json;
  };
  // A default DynValue stands for a hold that was never set.
  EXPECT_EQ(velmor.get("/api/independent-training/bank-hold").json["minutes"], DynValue());
  EXPECT_EQ(bank_hold(DynObject{{"minutes", 1.5}})["detail"],
            "It can't be under 2 min - that is the shortest wait Velmor takes.");
  // -1 is also under 2, yet it gets the range message, so the range is judged before the minimum
  // wait; 1.5 lies within the range and fails only the minimum.
  EXPECT_EQ(bank_hold(DynObject{{"minutes", -1}})["detail"],
            "The bank hold must be a number from 0 to 1440 minutes.");
  EXPECT_EQ(bank_hold(DynObject{{"minutes", 2.5}})["minutes"], 2.5);
  EXPECT_EQ(velmor.get("/api/independent-training/bank-hold").json["minutes"], 2.5);
  // A body without minutes clears the 2.5 saved just before.
  EXPECT_EQ(bank_hold(DynObject{})["minutes"], DynValue());

  const auto fan_fill = [&](const DynValue& body) {
    return velmor.post("/api/independent-training/fan-fill", body.members()).json;
  };
  // Traced through: 5 stays, "7" becomes 7, the second 5 is dropped as a duplicate, 0 and -3 are
  // dropped as not positive, 2.9 is cut to 2 and true counts as 1. The order of first appearance
  // is kept.
  EXPECT_EQ(json_dumps(fan_fill(R"({"it_fan_exclude": [5, "7", 5, 0, -3, 2.9, true]})"_json)),
            R"({"success":true,"it_fan_fill":true,"it_fan_exclude":[5,7,2,1]})");
  EXPECT_EQ(fan_fill(R"({"it_fan_exclude": [5, "x"]})"_json)["detail"],
            "it_fan_exclude must be a list of race ids");
  // One bad entry refuses the whole list, so the earlier list is still there and the valid 5
  // beside "x" changed nothing.
  EXPECT_EQ(json_dumps(velmor.get("/api/independent-training/fan-fill").json["it_fan_exclude"]),
            "[5,7,2,1]");
}

}  // namespace
}  // namespace velmor::e2e
