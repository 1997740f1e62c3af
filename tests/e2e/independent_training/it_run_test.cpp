// A run of Independent Training through the real programs at the sped-up clock: started from the
// Training tab selection, each session waited out, banked and recorded, and the run ended at its
// limit, as the ledger shows.
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Three sessions at the sped-up clock take a few seconds; this is far more.
constexpr double kRunSeconds = 240;

class ItRun : public PracticeTest {
 protected:
  // The selection that the Training tab saves, from what the dashboard shows.
  void select_on_training_tab() {
    const DynObject request = run_request();
    DynArray cards;
    for (const DynValue& id : request["support_card_ids"].items()) {
      cards.push_back(DynObject{{"id", id}});
    }
    const DynValue selection =
        DynObject{{"trainee", DynObject{{"id", request["card_id"]}}},
                  {"deck", DynObject{{"id", request["deck_id"]}, {"cards", std::move(cards)}}},
                  {"veterans", DynArray{DynObject{{"instance_id", request["parent_id_1"]}},
                                        DynObject{{"instance_id", request["parent_id_2"]}}}},
                  {"friend", DynObject{{"viewer_id", request["friend_viewer_id"]},
                                       {"support_card_id", request["friend_card_id"]}}}};
    ASSERT_EQ(velmor.post("/api/selection", DynObject{{"selection", selection}}).status, 200);
  }

  DynValue status() const { return velmor.get("/api/independent-training/status").json["status"]; }
};

TEST_F(ItRun, ARunOfThreeSessionsBanksThemAllAndEndsAtItsLimit) {
  ASSERT_TRUE(start_signed_in());
  select_on_training_tab();
  const DynValue started =
      velmor.post("/api/independent-training/run", DynObject{{"max_sessions", 3}}).json;
  ASSERT_EQ(started["success"], true) << json_dumps(started);
  ASSERT_TRUE(eventually([&] { return !status()["running"].truthy(); }, kRunSeconds))
      << json_dumps(status());

  EXPECT_EQ(status()["message"], "Finished — session limit reached.") << json_dumps(status());
  EXPECT_EQ(game.deeds("idle_started").size(), 3u);
  EXPECT_EQ(game.deeds("idle_banked").size(), 3u);
  i64 tp = 0;
  for (const DynValue& spent : game.deeds("tp_spent")) tp += spent["amount"].as_int().value_or(0);
  EXPECT_EQ(tp, 3 * 30);
  EXPECT_TRUE(game.deeds("carats_spent").empty());
  const DynValue history = velmor.get("/api/run-history").json;
  EXPECT_EQ(history["count"], 3) << json_dumps(history).substr(0, 2000);
}

TEST_F(ItRun, AnAllG1FillSendsItsRacesWithTheStartAndTheGameAcceptsIt) {
  ASSERT_TRUE(start_signed_in());
  select_on_training_tab();
  const DynValue started = velmor
                               .post("/api/independent-training/run",
                                     DynObject{{"max_sessions", 1}, {"fill_g1_races", true}})
                               .json;
  ASSERT_EQ(started["success"], true) << json_dumps(started);
  ASSERT_TRUE(eventually([&] { return !status()["running"].truthy(); }, kRunSeconds))
      << json_dumps(status());
  const DynValue ended = status();
  std::string log;
  for (const DynValue& line : ended["log"].items()) log += line["detail"].text() + "\n";
  EXPECT_EQ(ended["message"], "Finished — session limit reached.") << log;
  EXPECT_NE(log.find("All G1s: adding "), std::string::npos) << log;
  EXPECT_EQ(game.deeds("idle_banked").size(), 1u);
}

}  // namespace
}  // namespace velmor::e2e
