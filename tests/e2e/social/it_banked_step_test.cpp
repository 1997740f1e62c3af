// After a banked Independent Training session the real program gives the account's social queue its
// turn, as the club/team step between careers does.
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

constexpr double kRunSeconds = 240;

class BankedSessionStep : public PracticeTest {
 protected:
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

TEST_F(BankedSessionStep, TheQueuedActionRunsAfterTheSessionIsBanked) {
  ASSERT_TRUE(start_signed_in());
  select_on_training_tab();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
    if (entry.path().parent_path().filename() != "account_state") continue;
    DynValue state = read_json_file(entry.path()).value_or(DynObject{});
    state.set(
        "social_queue",
        DynArray{DynObject{
            {"id", "inv-1"}, {"kind", "inventory_refresh"}, {"args", DynObject{}}, {"at", 1.0}}});
    write_file_atomic(entry.path(), json_dumps(state));
  }
  const DynValue started =
      velmor.post("/api/independent-training/run", DynObject{{"max_sessions", 2}}).json;
  ASSERT_EQ(started["success"], true) << json_dumps(started);
  ASSERT_TRUE(eventually([&] { return !status()["running"].truthy(); }, kRunSeconds))
      << json_dumps(status());

  const DynArray banked = game.deeds("idle_banked");
  ASSERT_FALSE(banked.empty());
  const DynValue state = velmor.account_state();
  EXPECT_EQ(state["social_queue"], DynArray{});
  ASSERT_EQ(state["social_log"].size(), 1u) << json_dumps(state["social_log"]);
  EXPECT_GE(py_float(state["social_log"][0]["at"]), py_float(banked[0]["at"]));
  EXPECT_NE(json_dumps(velmor.get("/api/independent-training/status").json)
                .find("Club/team step after a banked Independent Training session"),
            std::string::npos)
      << velmor.output().substr(velmor.output().size() > 3000 ? velmor.output().size() - 3000 : 0);
}

}  // namespace
}  // namespace velmor::e2e
