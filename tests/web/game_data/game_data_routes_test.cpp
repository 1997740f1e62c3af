#include "web/game_data/game_data_routes.h"

#include "accounts/home/dashboard_state.h"
#include "accounts/state/account_state_file.h"
#include "core/settings/settings_store.h"
#include "data/snapshot/game_data_snapshot.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class GameDataRoutes : public ::testing::Test {
 protected:
  GameDataRoutes() {
    data::GameDataSnapshot snapshot;
    snapshot.bond_thresholds = {0, 10, 30};
    snapshot.chara_list = R"({"100101": "Rose"})"_json;
    game_data.replace(std::move(snapshot));
    settings.set("active_instance_slug", "main");
    add_game_data_routes(client.table, {.base_folder = folder / "base",
                                        .runtime_folder = folder / "runtime",
                                        .game_data = game_data,
                                        .settings = settings,
                                        .dashboard = dashboard,
                                        .account_states = states,
                                        .career_records = [] { return DynArray{}; },
                                        .signed_in = [] { return false; }});
  }

  TempFolder folder;
  ManualClock clock;
  data::GameDataHolder game_data;
  SettingsStore settings;
  accounts::DashboardState dashboard;
  accounts::AccountStateFile states{folder / "accounts", clock};
  RouteClient client;
};

TEST_F(GameDataRoutes, BondsComeFromTheLiveAccountOrTheNamedOnesState) {
  dashboard.lock()->snapshot.account_data =
      R"({"chara_list": [{"card_id": 100101, "love_point": 12}]})"_json;
  const DynValue live = client.get("/api/bond?slug=%20main%20").json;
  EXPECT_EQ(live["active"], true);
  EXPECT_EQ(live["rows"][0]["name"], "Rose");
  EXPECT_EQ(live["logged_in"], false);
  EXPECT_EQ(client.get("/api/bond?slug=a&slug=other").json["slug"], "other");
  EXPECT_EQ(client.post("/api/bond").status, 405);
}

TEST_F(GameDataRoutes, TheActiveProfileIsMatchedForTheQueryOrTheSelection) {
  dashboard.selection_store(R"({"trainee": {"id": "100201", "name": "Bo"}})"_json);
  const DynValue chosen = client.get("/api/character-profile/active?preset=A&preset=").json;
  EXPECT_EQ(chosen["success"], true);
  EXPECT_EQ(chosen["resolved_for_card_id"], 100201);
  EXPECT_EQ(chosen["profile"]["changes_the_run"], false);
  EXPECT_EQ(client.get("/api/character-profile/active?card_id=100101").json["resolved_for_card_id"],
            100101);
  EXPECT_EQ(client.get("/api/character-profile/active?card_id=x&scenario_id=y").faults(),
            "int_parsing query.card_id, int_parsing query.scenario_id");
}

TEST_F(GameDataRoutes, ClubsNeedASignedInGameAndThePickerTheDashboard) {
  EXPECT_EQ(client.get("/api/club_by_member/5").json["detail"], "API bridge is not logged in.");
  EXPECT_EQ(client.get("/api/circle/5").json["detail"], "Bot is not logged in.");
  EXPECT_EQ(client.get("/api/circle/12x").faults(), "int_parsing path.circle_id");
  EXPECT_EQ(client.get("/api/browse_master_data", {{"Sec-Fetch-Site", " Cross-Site "}}).json,
            R"({"success": false,
                "detail": "The file picker opens only from the Velmor dashboard."})"_json);
}

}  // namespace
}  // namespace velmor::web
