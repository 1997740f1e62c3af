#include "web/settings/game_client_routes.h"

#include "core/settings/settings_store.h"
#include "game/pacing/pacer.h"
#include "game/version/game_version.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class GameClientRoutes : public testing::Test {
 protected:
  GameClientRoutes() { add_game_client_routes(client.table, {settings, version, pacer, clock}); }

  Answer pin(std::string_view app_ver) const {
    return client.post("/api/game-version", {{"app_ver", app_ver}});
  }
  Answer pause(std::string_view json) const {
    return client.post_text("/api/settings/throttle-pause", json);
  }

  TempFolder folder;
  ManualClock clock;
  CapturedLog log;
  SettingsStore settings{DynObject{{"pacing", DynObject{{"scale", 1.0}}}}};
  game::GameVersion version{{folder / "version", "1.0.0", "100"}, clock};
  game::Pacer pacer{clock, {.timing_seed_file = folder / "timing_dna"}};
  RouteClient client;
};

TEST_F(GameClientRoutes, PinAndClearTheGameVersion) {
  EXPECT_EQ(pin(" 1.35.1 ").json["effective"], "1.35.1");
  EXPECT_EQ(pin("1.35").status, 400);
  // The refused value is shown quoted, as the script language quotes a text.
  EXPECT_EQ(pin(" 1.35 ").json["detail"],
            "'1.35' doesn't look like a game version - use the numbers from the game's title "
            "screen, like 1.35.1");
  EXPECT_EQ(pin("12'a").json["detail"].text().substr(0, 7), R"("12'a" )");
  EXPECT_EQ(client.post("/api/game-version", {{"app_ver", "1.35.1"}, {"res_ver", "10a"}}).json,
            R"({"success": false, "detail": "'10a' doesn't look like a resource version"})"_json);
  EXPECT_EQ(client.get("/api/game-version").json["source"], "manual");
  EXPECT_EQ(pin(" ").json["effective"], "1.0.0");

  platform::remove_tree(folder / "version");
  folder.write("version", "a file where the folder was");
  const Answer failed = pin("1.35.1");
  EXPECT_EQ(failed.status, 500);
  EXPECT_THAT(failed.json["detail"].text(), testing::StartsWith("Could not save the game version"));
}

TEST_F(GameClientRoutes, PauseRequestsAndSaveTheFloor) {
  EXPECT_EQ(pause(R"({"resume_in_minutes": 30, "min_floor_sec": 3})").json["paused_until"],
            clock.now() + 1800);
  EXPECT_EQ(settings.get("pacing"), R"({"scale": 1.0, "min_floor_sec": 1.5})"_json);
  EXPECT_EQ(pacer.pacing_config().min_floor_sec, 1.5);

  for (const auto* refused : {R"({"resume_in_minutes": 1440.5})", R"({"resume_in_minutes": NaN})",
                              R"({"min_floor_sec": Infinity})"}) {
    EXPECT_EQ(pause(refused).status, 400) << refused;
  }
  EXPECT_EQ(pacer.throttle_pause_get(), clock.now() + 1800);
  EXPECT_EQ(pause("{}").body, R"({"success":true,"paused_until":0.0})");
  EXPECT_EQ(client.get("/api/settings/pacing-lock").json["engine"], "dna");
}

}  // namespace
}  // namespace velmor::web
