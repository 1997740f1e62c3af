#include "web/races/race_routes.h"

#include "accounts/home/dashboard_state.h"
#include "accounts/state/account_state_file.h"
#include "career/races/race_schedule.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/settings/settings_store.h"
#include "data/files/file_names.h"
#include "data/routes/route_tables.h"
#include "data/snapshot/game_data_snapshot.h"
#include "data/support/practice_data.h"
#include "roster/presets/preset_store.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class RaceRoutes : public ::testing::Test {
 protected:
  RaceRoutes() {
    add_race_routes(client.table, {.base_folder = practice.base,
                                   .game_data = practice.service.holder(),
                                   .presets = presets,
                                   .settings = settings,
                                   .dashboard = dashboard,
                                   .account_states = states,
                                   .active_slug = [this] { return active_slug; }});
    for (const auto& [key, row] : practice.service.current()->card_aptitudes.members()) {
      const DynValue route = get("races/objectives?scenario_id=1&card_id=" + key);
      if (route["supported"] == true) {
        card = key;
        break;
      }
    }
  }

  DynValue get(const std::string& target) const { return client.get("/api/" + target).json; }

  CapturedLog log;
  data::PracticeData practice;
  roster::PresetStore presets{practice.folder / "presets"};
  SettingsStore settings;
  accounts::DashboardState dashboard;
  accounts::AccountStateFile states{practice.folder / "accounts", practice.clock};
  std::string active_slug;
  RouteClient client;
  std::string card;
};

TEST_F(RaceRoutes, ObjectivesListTheRoutesRacesAndTheCardsAptitudesInOrder) {
  ASSERT_FALSE(card.empty());
  const DynValue route = get("races/objectives?scenario_id=1&card_id=" + card);
  EXPECT_GT(route["mandatory"].size(), 0);
  EXPECT_EQ(route.members().begin()[3].key, "success");
  EXPECT_EQ(get("races/objectives"), R"({"supported": false, "mandatory": [], "fan_goals": [],
      "success": true, "card_id": 0, "scenario_id": 0})"_json);
  EXPECT_EQ(client.get("/api/races/objectives?card_id=abc&scenario_id=x").faults(),
            "int_parsing query.card_id, int_parsing query.scenario_id");

  const DynValue objectives = get("career-objectives/%20" + card + "?scenario_id=1");
  ASSERT_EQ(objectives["success"], true) << json_dumps(objectives);
  std::vector<std::string> names;
  for (const auto& [name, grade] : objectives["aptitudes"].members()) names.push_back(name);
  EXPECT_THAT(names, testing::ElementsAre("sprint", "mile", "medium", "long", "turf", "dirt"));
  EXPECT_EQ(get("career-objectives/abc")["detail"], "bad card_id");

  const DynValue planned =
      client.post("/api/career-objectives/" + card + "/plan", {{"parents", DynArray{101, "x", 0}}})
          .json;
  EXPECT_EQ(planned["parents_requested"], 1);
  EXPECT_EQ(planned["parents_resolved"], 0);
  EXPECT_EQ(client.post("/api/career-objectives/1/plan", {{"parents", "101"}}).faults(),
            "list_type body.parents");
}

TEST_F(RaceRoutes, AppliedFillersAreBookedIntoThePresetForTheNextCareer) {
  const i64 program = practice.service.current()->route_tables->race_map.program.begin()->first;
  presets.put(R"({"name": "Sprint", "extra_race_list": []})"_json);
  const std::string target = "/api/career-objectives/" + card + "/apply";
  const DynValue applied = client
                               .post(target, {{"preset_name", "Sprint"},
                                              {"fillers", DynArray{program, program, 0, "abc"}}})
                               .json;
  ASSERT_EQ(applied["success"], true) << json_dumps(applied);
  EXPECT_EQ(applied["added"], DynArray{program});
  EXPECT_EQ(applied["skipped"], DynArray{program});

  const DynValue stored = *presets.get_cached("Sprint");
  EXPECT_EQ(stored["extra_race_list"], applied["extra_race_list"]);
  const auto tables = data::route_tables_load(practice.base);
  EXPECT_THAT(career::extra_races_collect(tables.race_map, stored), testing::Contains(program));

  EXPECT_EQ(client.post(target, {{"preset_name", "Other"}}).json["detail"],
            "Preset 'Other' missing");
  EXPECT_EQ(client.post(target, {{"fillers", "1"}, {"scenario_id", "x"}}).faults(),
            "list_type body.fillers, missing body.preset_name, int_parsing body.scenario_id");
}

TEST_F(RaceRoutes, TheEnteredPreviewFollowsTheFillSettings) {
  const DynValue without_card = get("races/entered");
  EXPECT_EQ(without_card["auto"], true);
  EXPECT_EQ(without_card["fill_kind"], "fan_support");

  settings.set("ui2", R"({"training_mode": "independent", "it_fan_farm": 1})"_json);
  const DynValue preview = get("races/entered?scenario_id=1&card_id=" + card);
  EXPECT_EQ(preview["training"], "independent");
  EXPECT_EQ(preview["fill_kind"], "fan_farm");
  ASSERT_TRUE(preview["next"].is_object()) << json_dumps(preview);
  EXPECT_GT(preview["next"]["schedule"].size(), 0);
  EXPECT_EQ(client.get("/api/races/entered?booked=--5").status, 500);
}

TEST_F(RaceRoutes, FanFarmingProposesNamedRacesAroundThoseBooked) {
  settings.set("ui2", R"({"it_fan_farm": true})"_json);
  const DynValue farm = get("races/fan-farm?scenario_id=1&mode=IT&card_id=" + card);
  EXPECT_EQ(farm["success"], true);
  EXPECT_EQ(farm["on"], true);
  EXPECT_EQ(farm["mode"], "career");
  ASSERT_GT(farm["races"].size(), 0);
  const DynValue& race = farm["races"][0];
  EXPECT_FALSE(race["name"].text().empty());
  EXPECT_THAT(race["date"].text(), testing::HasSubstr("Year"));
  for (const DynValue& row : farm["races"].items()) {
    const i64 turn = row["turn"].as_int().value_or(0);
    EXPECT_FALSE((turn >= 37 && turn <= 40) || (turn >= 61 && turn <= 64)) << turn;
  }
  settings.set("ui2", "text");
  EXPECT_EQ(client.get("/api/races/fan-farm").status, 500);
}

TEST(RaceRoutesWithoutGameData, AnswerThatThereIsNothingToPlan) {
  CapturedLog log;
  TempFolder folder;
  ManualClock clock;
  data::GameDataHolder game_data;
  roster::PresetStore presets{folder / "presets"};
  SettingsStore settings;
  accounts::DashboardState dashboard;
  accounts::AccountStateFile states{folder / "accounts", clock};
  RouteClient client;
  add_race_routes(client.table, {.base_folder = folder / "base",
                                 .game_data = game_data,
                                 .presets = presets,
                                 .settings = settings,
                                 .dashboard = dashboard,
                                 .account_states = states});

  EXPECT_EQ(client.get("/api/races/objectives?card_id=100101").json["supported"], false);
  EXPECT_EQ(client.get("/api/career-objectives/100101").json["detail"],
            "no objectives for chara 1001 (scenario 0)");
  EXPECT_EQ(client.get("/api/races/fan-farm?card_id=100101").json["races"], DynArray{});
  EXPECT_EQ(client.get("/api/races/entered?card_id=100101").json["next"]["total"], 0);

  write_file_atomic(data::data_file_path(folder / "base", data::file::kRaceMap), "{");
  EXPECT_EQ(client.get("/api/races/objectives").json["success"], false);
  EXPECT_EQ(client.get("/api/races/fan-farm").json["success"], false);
  EXPECT_EQ(client.get("/api/races/entered?card_id=1").json["auto"], true);
  presets.put(R"({"name": "A"})"_json);
  EXPECT_EQ(client.post("/api/career-objectives/1/apply", {{"preset_name", "A"}}).status, 500);
}

}  // namespace
}  // namespace velmor::web
