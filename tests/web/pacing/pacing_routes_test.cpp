/*
 * Posts pacing settings and checks that they reach the live Pacer and the settings store together,
 * or neither of them when a value is refused or the save fails. A ManualClock is shared by the
 * store and the pacer, and both keep their files in a temporary folder.
 */
#include "web/pacing/pacing_routes.h"

#include "core/settings/settings_store.h"
#include "game/pacing/pacer.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class PacingRoutes : public ::testing::Test {
 protected:
  PacingRoutes() { add_pacing_routes(client.table, settings, pacer); }

  Answer post(const std::string& name, std::string_view body) {
    return client.post_text("/api/settings/" + name, body);
  }
  DynValue get(const std::string& name) { return client.get("/api/settings/" + name).json; }

  TempFolder folder;
  ManualClock clock;
  CapturedLog log;
  // Members are built in order of declaration, so the folder and the clock have to stay above the
  // store and the pacer that use them.
  SettingsStore settings{
      config_load(folder / "profile/config.json", {UserSeal(folder / "key")}, clock)};
  game::Pacer pacer{clock, {.timing_seed_file = folder / "timing_dna"}};
  RouteClient client;
};

TEST_F(PacingRoutes, ChangesReachThePacerAndTheNextLaunch) {
  // A maximum below the minimum is raised to it, so 10 and 3 become 10 and 10. The scale and the
  // floor are likewise cut to 2 and 1.5.
  EXPECT_EQ(post("turn-delay", R"({"min": 10, "max": 3})").json["max"], 10);
  EXPECT_EQ(post("pacing", R"({"scale": 5, "min_floor_sec": 3})").json,
            R"({"success": true, "engine": "dna", "scale": 2, "min_floor_sec": 1.5})"_json);
  // Names are case-sensitive: "Career" is ignored and career stays on.
  EXPECT_EQ(post("speed-scope", R"({"dailies": false, "Career": false})").json["career"], true);

  // A second pacer built from the saved settings stands in for the next launch.
  game::Pacer next{clock, {*settings.snapshot(), folder / "timing_dna"}};
  for (const game::Pacer* one : {&pacer, &next}) {
    EXPECT_EQ(one->turn_delay_get().min, 10);
    EXPECT_EQ(one->pacing_config().scale, 2);
    EXPECT_FALSE(one->speed_scope_get().dailies);
  }
}

TEST_F(PacingRoutes, ACareerTimeIsMetAndSetsThePaceUntilItIsCleared) {
  post("turn-delay", R"({"disabled": true})");
  for (const double minutes : {12.0, 20.0, 60.0, 120.0}) {
    const DynValue answer = post("career-time", fmt::format(R"({{"minutes": {}}})", minutes)).json;
    EXPECT_NEAR(py_float(answer["estimate"]), minutes, 0.11);
    EXPECT_EQ(answer["nflight"], false);
    EXPECT_EQ(answer["turn_factor"], pacer.pacing_config().turn_factor);
  }
  // While a career time is set it governs the pace, so changes to the delay or the scale are
  // refused as conflicts until an empty post clears it.
  EXPECT_EQ(post("turn-delay", "{}").status, 409);
  EXPECT_EQ(post("pacing", "{}").status, 409);

  const DynValue cleared = post("career-time", "{}").json;
  EXPECT_EQ(cleared["minutes"], DynValue());
  EXPECT_EQ(cleared["estimate"], cleared["default"]);
  EXPECT_EQ(post("career-estimate", R"({"min": 5, "max": 2.5})").json["minutes"],
            cleared["default"]);
}

// The parser lets NaN and Infinity through, so the routes must refuse them. Booleans and numeric
// strings are not converted either.
TEST_F(PacingRoutes, RefuseOddValues) {
  const struct {
    std::string name, body, refusal;
  } cases[] = {
      {"turn-delay", R"({"min": NaN, "max": 601})", "The shortest turn delay must be a number"},
      {"turn-delay", R"({"max": 601})", "The longest turn delay must be a number from 0 to 600 s"},
      {"pacing", R"({"scale": Infinity})", "The scale and the floor must be numbers."},
      {"career-time", R"({"minutes": true})", "The average career time must be a number from 7"},
      {"career-time", R"({"minutes": "30"})", "The average career time must be a number of min"},
      {"career-estimate", R"({"min": "3", "max": 4})", "The turn delay is a number of seconds."},
      {"speed-scope", R"({"career": false, "social": "no"})", "\"social\" must be true or false."},
  };
  for (const auto& [name, body, refusal] : cases) {
    const Answer answer = post(name, body);
    EXPECT_EQ(answer.status, 400) << body;
    EXPECT_THAT(answer.json["detail"].text(), testing::StartsWith(refusal));
  }
  // In the last case career was valid, yet it must not be stored beside the refused member.
  EXPECT_EQ(*settings.snapshot(), DynObject{});
}

TEST_F(PacingRoutes, AFailedSaveChangesNothing) {
  platform::remove_tree(folder / "profile");
  // With a plain file in place of the folder, config.json cannot be written.
  folder.write("profile", "a file where the folder was");
  for (const auto* name : {"turn-delay", "pacing", "career-time", "speed-scope"}) {
    const DynValue before = get(name);
    // One body serves the four routes, as each finds a member of its own in it.
    EXPECT_EQ(
        post(name, R"({"max": 9, "scale": 2, "minutes": 30, "other": false})").json["success"],
        false);
    EXPECT_EQ(get(name), before) << name;
  }
}

}  // namespace
}  // namespace velmor::web
