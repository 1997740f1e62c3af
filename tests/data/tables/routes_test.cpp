/*
 * Checks how turns map to years, months and halves, and how a card's race route is put together
 * from several JSON files. The RoutesTest fixture writes a small set of these files; a test may
 * overwrite some before load() reads the folder, and then queries the resulting tables for a route
 * id, the objective races or the full career route.
 */
#include "data/routes/calendar.h"
#include "data/routes/career_route.h"
#include "support/support.h"

namespace velmor::data {
namespace {

TEST(Calendar, NamesTurnsAndPlaces) {
  EXPECT_EQ(turn_calendar_text(31).date, "Classic Year Late Apr");
  EXPECT_EQ(turn_calendar_text(77).date, "Late Mar");
  EXPECT_EQ(turn_calendar_text(77).year, 3);
  // Two turns make a month and 24 a year: turn 24 is late December of year 1, and 25 early January
  // of year 2. Turn 0 counts as the half month before the career.
  for (const auto& [turn, year, month, half] :
       {std::array{0, 0, 12, 2}, {1, 1, 1, 1}, {24, 1, 12, 2}, {25, 2, 1, 1}}) {
    EXPECT_EQ(career_year_of(turn), year);
    EXPECT_EQ(month_of_turn(turn), month);
    EXPECT_EQ(half_of_turn(turn), half);
  }
  EXPECT_EQ(place_requirement_text(112), "112th or better");
}

class RoutesTest : public testing::Test {
 protected:
  RoutesTest() {
    // The keys "7" and "07" stand for the same number, to show which of the two rows is kept.
    base_.write("data/race_map.json", R"({"meta": {"7": {"turn": 1}, "8": {}, "07": {"turn": 2}},
      "program": {"1": {"name": "Cup", "month": 7, "half": 1, "need_fan_count": 900},
                  "2": {"name": "Vase", "month": 7, "half": 1}}})");
    base_.write("public/assets/data/voz_race_data.json",
                R"({"races": [{"program_id": 1, "name": "Cup", "type": "G1"}]})");
    // Card 100101 belongs to character 1001. Scenario 0 is the base: its routes 2 and 3 tie at
    // priority 5, ahead of route 1, while scenario 3 has a route of its own.
    base_.write("data/single_mode_route.json", R"([
      {"id": 1, "chara_id": 1001, "scenario_id": 0, "priority": 1, "race_set_id": 10},
      {"id": 3, "chara_id": 1001, "scenario_id": 0, "priority": 5, "race_set_id": 30},
      {"id": 2, "chara_id": 1001, "scenario_id": 0, "priority": 5, "race_set_id": 20},
      {"id": 4, "chara_id": 1001, "scenario_id": 3, "race_set_id": 40}])");
    // Turn 13 has two races in set 20. The one for program 2 is marked 99 and is an alternative,
    // so program 1 is the turn's default.
    base_.write("data/single_mode_route_race.json", R"([
      {"race_set_id": 20, "turn": 14, "condition_type": 1, "condition_id": 2},
      {"race_set_id": 20, "turn": 13, "condition_type": 3, "condition_value_1": 3000},
      {"race_set_id": 20, "turn": 13, "condition_type": 1, "condition_id": 2, "determine_race_for_generate": 99},
      {"race_set_id": 20, "turn": 13, "condition_type": 1, "condition_id": 1, "condition_value_1": 5},
      {"race_set_id": 20, "turn": 37, "condition_type": 1, "condition_id": 1, "race_type": 1}])");
  }
  // Reads the files afresh on each call, so a test must overwrite them before calling it.
  RouteTables load() const { return route_tables_load(base_.path()); }

  TempFolder base_;
  CapturedLog log_;
};

TEST_F(RoutesTest, ObjectiveRacesIncludeTheLastTwoRoundsOfTheFinale) {
  base_.write("data/single_mode_route_race.json", R"([
    {"id": 1, "race_set_id": 20, "turn": 78, "condition_type": 1, "condition_id": 20003, "race_type": 4},
    {"id": 2, "race_set_id": 20, "turn": 74, "condition_type": 1, "condition_id": 20001, "race_type": 4},
    {"id": 3, "race_set_id": 20, "turn": 13, "condition_type": 3, "condition_id": 1},
    {"id": 4, "race_set_id": 20, "turn": 0, "condition_type": 1, "condition_id": 1},
    {"id": 5, "race_set_id": 20, "turn": 13, "condition_type": 1, "condition_id": 1}])");
  DynArray ids;
  for (const DynValue& row : route_objective_races(load(), 100101, 2)) ids.push_back(row["id"]);
  // Row 3 is no race condition, row 4 has no turn, and row 2 at turn 74 is an earlier round of the
  // finale. The rest come in order of turn, 13 before 78, and not in file order.
  EXPECT_EQ(DynValue(ids), "[5, 1]"_json);
}

TEST_F(RoutesTest, AScenarioWithoutItsOwnRouteTakesTheBestBaseRouteExceptMant) {
  EXPECT_EQ(card_route_id(load(), 100101, 3), 40);
  // Scenario 1 has no route, so the base is used: route 2 with race set 20 wins the tie, although
  // route 3 stands before it in the file.
  EXPECT_EQ(card_route_id(load(), 100101, 1), 20);
  // Scenario 4 gets nothing, where scenario 1 got the base route.
  EXPECT_EQ(card_route_id(load(), 100101, 4), std::nullopt);
}

TEST_F(RoutesTest, ListsTheDefaultRaceOfEachTurnAndTheFanGoals) {
  const DynValue route = career_route_for_card(load(), 100101, 1);
  // One row draws on three files: turn and place come from the route race, name and fan count from
  // the race map, and the grade from the public race data. The year counts from 0 here.
  EXPECT_EQ(route["mandatory"], R"([{"turn": 13, "year": 0, "period": "Early Jul",
    "date": "Junior Year Early Jul", "program_id": 1, "name": "Cup", "grade": "G1", "place": 5,
    "need_fan_count": 900}])"_json);
  ASSERT_EQ(route["fan_goals"].size(), 2u);
  // The entry gate comes from the race's own need_fan_count, and the goal of 3000 from the route
  // row with condition type 3.
  EXPECT_EQ(route["fan_goals"][0]["kind"], "entry_gate");
  EXPECT_EQ(route["fan_goals"][1]["required"], 3000);
  // A character without routes gives an empty, unsupported answer and no error.
  EXPECT_EQ(career_route_for_card(load(), 999901, 1),
            R"({"supported": false, "mandatory": [], "fan_goals": []})"_json);
}

TEST_F(RoutesTest, OnlyADamagedRaceMapFailsTheLoad) {
  base_.write(
      "data/race_planner.json",
      R"([{"program_id": 1, "fans": 70}, {"program_id": 1, "fans": 5}, "x", {"program_id": 2, "fans": 5}])");
  base_.write("data/single_mode_route_race.json", "5");
  const RouteTables tables = load();
  // The first row for a program wins, so 70 stays and 5 is ignored. The text "x" then stops the
  // reading: program 2 after it is lost, but what came before is kept.
  EXPECT_THAT(tables.race_map.fans_by_program, testing::ElementsAre(std::pair(1, 70)));
  EXPECT_TRUE(log_.contains("race fan yields unavailable ('str' object has no attribute 'get')"));
  EXPECT_TRUE(tables.routes.is_null());
  // "07" comes later in the file and replaces "7".
  EXPECT_EQ(tables.race_map.meta.begin()->second["turn"], 2);

  // A list where an object belongs does throw, unlike the damaged files above.
  base_.write("data/race_map.json", R"({"meta": [1]})");
  EXPECT_EQ(error_of([&] { load(); }), "AttributeError: 'list' object has no attribute 'items'");
}

TEST(TraineeObjectives, FallBackOnTheBaseRoute) {
  const DynValue data =
      R"({"characters": {"1001": {"routes": {"0": {"objectives": [1]}, "3": {"objectives": [2]}}}}})"_json;
  EXPECT_EQ(trainee_objectives_get(data, "1001", 3), "[2]"_json);
  // Scenario 1 has no objectives of its own and null names no scenario; both lead to route 0.
  EXPECT_EQ(trainee_objectives_get(data, 1001, 1), "[1]"_json);
  EXPECT_EQ(trainee_objectives_get(data, 1001, nullptr), "[1]"_json);
  EXPECT_EQ(trainee_objectives_get(data, "abc", 1), "[]"_json);
}

}  // namespace
}  // namespace velmor::data
