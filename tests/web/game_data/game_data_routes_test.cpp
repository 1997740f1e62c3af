/*
 * Checks the routes that serve bonds, the active character profile, clubs, the file picker and
 * card pictures. The fixture passes its stores and two stub callbacks to the routes, and the tests
 * change those stores directly before sending a request. Pictures go through a cache folder that
 * tests fill or inspect, and the last test registers the routes again with a local HTTP server as
 * the image site.
 */
#include "web/game_data/game_data_routes.h"

#include "accounts/home/dashboard_state.h"
#include "accounts/state/account_state_file.h"
#include "core/settings/settings_store.h"
#include "data/files/file_names.h"
#include "data/snapshot/game_data_snapshot.h"
#include "web/http/http_server.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class GameDataRoutes : public ::testing::Test {
 protected:
  GameDataRoutes() { add_routes(""); }

  // Can be called again in the middle of a test: the route table is replaced first, so the new
  // routes do not pile up on those the constructor added.
  void add_routes(std::string image_site) {
    client.table = RouteTable{};
    data::GameDataSnapshot snapshot;
    snapshot.bond_thresholds = {0, 10, 30};
    snapshot.chara_list = R"({"100101": "Rose"})"_json;
    game_data.replace(std::move(snapshot));
    settings.set("active_instance_slug", "main");
    // The stubs report no past careers and a game that is not signed in, which is why the bond
    // reply says logged_in false and the club routes refuse.
    add_game_data_routes(client.table, {.base_folder = folder / "base",
                                        .runtime_folder = folder / "runtime",
                                        .game_data = game_data,
                                        .settings = settings,
                                        .dashboard = dashboard,
                                        .account_states = states,
                                        .career_records = [] { return DynArray{}; },
                                        .signed_in = [] { return false; },
                                        .image_site = std::move(image_site)});
  }

  // The place where the routes look for a picture and keep a fetched one, so writing here fills
  // the cache.
  Path image(std::string_view key) const {
    return data::data_folder(folder / "base") / "images" / (std::string(key) + ".png");
  }

  TempFolder folder;
  ManualClock clock;
  data::GameDataHolder game_data;
  SettingsStore settings;
  accounts::DashboardState dashboard;
  // Built from folder and clock, which therefore have to be declared above it.
  accounts::AccountStateFile states{folder / "accounts", clock};
  RouteClient client;
};

TEST_F(GameDataRoutes, BondsComeFromTheLiveAccountOrTheNamedOnesState) {
  dashboard.lock()->snapshot.account_data =
      R"({"chara_list": [{"card_id": 100101, "love_point": 12}]})"_json;
  // The slug arrives as " main " and still matches the active slug main, so the live account is
  // used. Its numeric card_id 100101 finds the name stored under the text key "100101".
  const DynValue live = client.get("/api/bond?slug=%20main%20").json;
  EXPECT_EQ(live["active"], true);
  EXPECT_EQ(live["rows"][0]["name"], "Rose");
  EXPECT_EQ(live["logged_in"], false);
  // Of two slugs in the query the last one is taken.
  EXPECT_EQ(client.get("/api/bond?slug=a&slug=other").json["slug"], "other");
  EXPECT_EQ(client.post("/api/bond").status, 405);
}

TEST_F(GameDataRoutes, TheActiveProfileIsMatchedForTheQueryOrTheSelection) {
  // The selected id is text, but the reply gives it as the integer 100201. The requests below show
  // that a card_id in the query takes precedence over this selection.
  dashboard.selection_store(R"({"trainee": {"id": "100201", "name": "Bo"}})"_json);
  const DynValue chosen = client.get("/api/character-profile/active?preset=A&preset=").json;
  EXPECT_EQ(chosen["success"], true);
  EXPECT_EQ(chosen["resolved_for_card_id"], 100201);
  EXPECT_EQ(chosen["profile"]["changes_the_run"], false);
  EXPECT_EQ(client.get("/api/character-profile/active?card_id=100101").json["resolved_for_card_id"],
            100101);
  // Both bad values are reported in one reply, in the order of the query.
  EXPECT_EQ(client.get("/api/character-profile/active?card_id=x&scenario_id=y").faults(),
            "int_parsing query.card_id, int_parsing query.scenario_id");
}

TEST_F(GameDataRoutes, ClubsNeedASignedInGameAndThePickerTheDashboard) {
  EXPECT_EQ(client.get("/api/club_by_member/5").json["detail"], "API bridge is not logged in.");
  EXPECT_EQ(client.get("/api/circle/5").json["detail"], "Bot is not logged in.");
  // The path value is checked before the sign-in, so a malformed id gives a parsing fault although
  // nobody is signed in.
  EXPECT_EQ(client.get("/api/circle/12x").faults(), "int_parsing path.circle_id");
  // The header is recognised in spite of its capitals and the spaces around it.
  EXPECT_EQ(client.get("/api/browse_master_data", {{"Sec-Fetch-Site", " Cross-Site "}}).json,
            R"({"success": false,
                "detail": "The file picker opens only from the Velmor dashboard."})"_json);
}

TEST_F(GameDataRoutes, CardPicturesComeFromTheCacheOrAFallback) {
  // These cover an absent picture, an empty key, a letter among the digits, an encoded step out of
  // the folder and a digit that is not ASCII.
  for (const char* name : {"123456789", ".png", "12a4", "..%2Fx", "%EF%BC%91"}) {
    EXPECT_EQ(client.get(std::string("/api/images/") + name).status, 404) << name;
  }
  EXPECT_EQ(client.get("/api/images/100101").json, R"({"detail": "Image not found"})"_json);

  // There is no picture for 100101 yet, so the one for 10010, the key without its last digit, is
  // served. It is sent with no-cache so that a browser asks again and can pick up the right
  // picture later.
  write_file_atomic(image("10010"), "fallback");
  const Answer fallback = client.get("/api/images/100101.PNG");
  EXPECT_EQ(fallback.body, "fallback");
  EXPECT_EQ(fallback.header("cache-control"), "no-cache");

  write_file_atomic(image("100101"), "own");
  // The Range header has no effect: the whole body comes back with status 200 instead of 206. A
  // card's own picture may be kept for 604800 seconds, which is seven days.
  const Answer own = client.get("/api/images/100101.png", {{"Range", "bytes=0-0"}});
  EXPECT_EQ(own.status, 200);
  EXPECT_EQ(own.body, "own");
  EXPECT_EQ(own.header("cache-control"), "max-age=604800");
  EXPECT_EQ(own.header("content-type"), "image/png");
  // The tag is the same with and without the .png ending, so both addresses stand for one picture.
  EXPECT_EQ(own.header("etag"), client.get("/api/images/100101").header("etag"));
}

TEST_F(GameDataRoutes, AMissingSupportPictureIsFetchedOnceAndKept) {
  CapturedLog log;
  std::vector<std::string> asked;
  std::mutex lock;
  // Port 0 lets the system choose a free one, which is read back below to form the site address.
  HttpServer site(0);
  site.start([&](const Request& request) {
    // The handler may run on a thread of the server, so the list is guarded while it is written.
    const std::lock_guard hold(lock);
    asked.push_back(request.path());
    return Reply(200, "image/png", "picture");
  });
  add_routes(fmt::format("http://127.0.0.1:{}/", site.port()));

  EXPECT_EQ(client.get("/api/images/30001").body, "picture");
  // Answered from the cache, which is why the site has seen just one path after two requests.
  EXPECT_EQ(client.get("/api/images/30001").body, "picture");
  // Stopped before asked is read, because that read does not take the lock.
  site.stop();
  EXPECT_THAT(asked, testing::ElementsAre("/images/umamusume/supports/support_card_s_30001.png"));
  EXPECT_EQ(read_file_bytes(image("30001")), "picture");
  EXPECT_TRUE(log.contains("[+] Lazy-loaded missing image: 30001"));
  // A key that no card has is not asked for.
  EXPECT_EQ(client.get("/api/images/40001").status, 404);
}

}  // namespace
}  // namespace velmor::web
