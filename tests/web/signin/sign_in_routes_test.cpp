/*
 * Tests the routes for the dashboard selection, for logging out of the game and for forgetting the
 * saved Steam sign-in. The fixture wires a game harness, settings, accounts and run state into a
 * SignInHost, which the routes call. The tests then read the effects from the same objects: the
 * dashboard's selection, the client's viewer id and the run's stop request.
 */
#include "web/signin/sign_in_routes.h"

#include "accounts/account_system.h"
#include "control/signin/sign_in_host.h"
#include "core/files/files.h"
#include "core/settings/settings_store.h"
#include "data/snapshot/game_data_snapshot.h"
#include "game/support/game_harness.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

using testing::StartsWith;

struct SignInRoutes : testing::Test {
  SignInRoutes() { add_sign_in_routes(client.table, {host, "default"}); }

  // Runs the sign-in flow directly and installs its session in the client, so the logout tests
  // start signed in without using a route.
  void sign_in() {
    game.system->client.session_install(game::sign_in_flow(accounts.sign_in_context()).session);
  }

  CapturedLog log;
  game::GameHarness game;
  SettingsStore settings{config_load(game.folder / "profile/config.json",
                                     {UserSeal(game.folder / "key")}, game.clock)};
  data::GameDataHolder game_data;
  // Refers to members declared above it, as host below does, so the order of these declarations is
  // also the order in which they must be built.
  accounts::AccountSystem accounts{
      {.game = *game.system,
       .settings = settings,
       .game_data = game_data,
       .master_mdb_path = [this] { return game.folder / "master.mdb"; }}};
  career::RunState run{career::SessionStatsStore(game.folder.path(), 0)};
  control::WorkRegistry work{run};
  StopSignal stopping;
  control::SignInHost host{accounts, work, run, game.clock, stopping};
  RouteClient client;
};

TEST_F(SignInRoutes, ASelectionThatCannotBeSavedIsNotTakenUp) {
  const DynObject chosen{{"trainee", DynObject{{"id", "100101"}}}};
  EXPECT_EQ(client.post("/api/selection", {{"selection", chosen}}).json["success"], true);
  EXPECT_EQ(accounts.dashboard.selection_snapshot(), chosen);

  // Replacing the profile folder with a file makes the next save fail. The refused empty selection
  // must then leave the earlier one in place.
  platform::remove_tree(game.folder / "profile");
  game.folder.write("profile", "a file where the folder was");
  const DynValue refused = client.post("/api/selection", {{"selection", DynObject{}}}).json;
  EXPECT_EQ(refused["success"], false);
  EXPECT_THAT(refused["detail"].text(), StartsWith("Could not save config.json: "));
  EXPECT_EQ(accounts.dashboard.selection_snapshot(), chosen);
  // A selection that is not an object is turned away with 422 before any save is tried.
  EXPECT_EQ(client.post("/api/selection", {{"selection", 5}}).status, 422);
}

TEST_F(SignInRoutes, ALogoutDropsTheSessionButNotTheStopOfACareerStillRunning) {
  sign_in();
  // The handle stays in a local variable so that the loop counts as registered until the test
  // ends.
  const auto loop = work.work_register(control::WorkKind::CareerLoop);
  run.set("running", true);
  const double before = game.clock.elapsed();
  EXPECT_EQ(client.post("/api/logout").json["success"], true);
  // The run never reports its end, so the logout waits about 6 on the game's clock, then drops the
  // session and leaves the stop request standing.
  EXPECT_NEAR(game.clock.elapsed() - before, 6, 0.2);
  EXPECT_EQ(game.system->client.published_viewer_id(), 0);
  EXPECT_TRUE(run.stop_requested());

  // The running flag alone does not clear the stop: a registered career loop may still have to see
  // it.
  run.set("running", false);
  EXPECT_EQ(client.post("/api/logout").json["success"], true);
  EXPECT_TRUE(run.stop_requested());  // The loop is still registered.
}

TEST_F(SignInRoutes, ALogoutWithNothingRunningEndsTheStopAtOnce) {
  sign_in();
  const double before = game.clock.elapsed();
  EXPECT_EQ(client.post("/api/logout").json["success"], true);
  // Exact equality, since with no work registered there is nothing to wait for.
  EXPECT_EQ(game.clock.elapsed(), before);
  EXPECT_FALSE(run.stop_requested());
  EXPECT_EQ(accounts.dashboard.selection_snapshot()["veterans"], DynArray{});
}

TEST_F(SignInRoutes, ForgettingSteamFailsWhenTheSavedSignInStays) {
  const Path saved = game.system->steam.store.path();
  platform::remove_file(saved);
  // Puts a folder with something in it at the path of the saved sign-in. Deleting a single file
  // cannot remove that, so the route has to report a failure.
  game.folder.write(std::filesystem::relative(saved, game.folder.path()) / "in the way", "");
  const DynValue refused = client.post("/api/steam/logout").json;
  EXPECT_EQ(refused["success"], false);
  EXPECT_THAT(refused["detail"].text(), StartsWith("The saved Steam sign-in could not be deleted"));

  platform::remove_tree(saved);
  // Nothing is saved any more at this point, so both posts show that forgetting an absent sign-in
  // counts as success.
  EXPECT_EQ(client.post("/api/steam/logout").json["success"], true);
  EXPECT_EQ(client.post("/api/steam/logout").json["success"], true);
}

}  // namespace
}  // namespace velmor::web
