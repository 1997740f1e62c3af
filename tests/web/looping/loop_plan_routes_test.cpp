/*
 * Calls the loop plan routes through a RouteClient, with settings backed by a config.json in a
 * temporary folder. A reset clears the loop's progress, leaves its choices alone and saves the
 * result, and the tests compare the reply with what the settings store then holds. The real file
 * matters for the failure case, which makes saving impossible.
 */
#include "web/looping/loop_plan_routes.h"
#include "accounts/home/dashboard_state.h"
#include "core/settings/settings_store.h"
#include "data/support/practice_data.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

using testing::StartsWith;

class LoopPlanRoutes : public testing::Test {
 protected:
  LoopPlanRoutes() { add_loop_plan_routes(client.table, {settings, data.service, dashboard}); }

  LoadedSettings load() {
    return config_load(home / "profile/config.json", {UserSeal(home / "key")}, data.clock);
  }

  data::PracticeData data;
  TempFolder home;
  CapturedLog log;
  // load() uses home and data, so both must be declared above this member.
  SettingsStore settings{load()};
  accounts::DashboardState dashboard;
  RouteClient client;
};

TEST_F(LoopPlanRoutes, SuggestSaysWhenTheAccountIsNotLoadedYet) {
  const DynValue answer = client.get("/api/looping/suggest").json;
  EXPECT_EQ(answer["success"], true);
  EXPECT_EQ(answer["usable"], 0);
  EXPECT_TRUE(answer["four"].is_null());
  EXPECT_EQ(answer["style"], "pace");
  EXPECT_EQ(answer["note"], "No owned razo are loaded yet. Sign in and open the panel again.");
}

TEST_F(LoopPlanRoutes, AResetEmptiesTheLoopsRecordAndKeepsTheRest) {
  // With nothing saved, a reset reports "none" and does not create a record.
  EXPECT_EQ(client.post("/api/looping/reset").json["source"], "none");
  EXPECT_EQ(settings.get("account_looping"), DynValue());

  settings.set("account_looping", R"({"mode": "every", "careers_max": 5,
      "state": {"careers": 3, "loop_ids": [7], "last_parents": [1, 2],
                "every": {"round": 2, "done": [100101], "pending": 100201}}})"_json);
  const DynValue reply = client.post("/api/looping/reset", {{"ignored", true}}).json;
  EXPECT_EQ(reply["source"], "saved");
  const DynValue stored = settings.get("account_looping");
  EXPECT_EQ(stored["mode"], "every");
  EXPECT_EQ(stored["careers_max"], 5);
  EXPECT_EQ(stored["state"]["careers"], 0);
  EXPECT_EQ(stored["state"]["loop_ids"], DynArray{});
  EXPECT_TRUE(stored["state"]["last_parents"].is_null());
  // every is written back in full, with a skip that the stored value did not have.
  EXPECT_EQ(stored["state"]["every"],
            R"({"round": 0, "done": [], "pending": 0, "skip": null})"_json);
  EXPECT_EQ(reply["settings"]["state"], stored["state"]);
  // A second reset changes nothing more.
  EXPECT_EQ(client.post("/api/looping/reset").json["settings"], reply["settings"]);
}

TEST_F(LoopPlanRoutes, AResetThatCannotBeSavedIsRefusedAndChangesNothing) {
  const DynValue looping = R"({"mode": "latest", "state": {"careers": 3}})"_json;
  // Stored while the folder still exists; afterwards a plain file takes its place, so config.json
  // can no longer be written.
  settings.set("account_looping", looping);
  std::filesystem::remove_all(home / "profile");
  home.write("profile", "a file where the folder was");
  const DynValue reply = client.post("/api/looping/reset").json;
  EXPECT_EQ(reply["success"], false);
  EXPECT_THAT(reply["detail"].text(), StartsWith("Could not save config.json: "));
  EXPECT_EQ(settings.get("account_looping")["state"]["careers"], 3);
}

}  // namespace
}  // namespace velmor::web
