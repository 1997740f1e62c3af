/*
 * Checks how team data is read from a stored state and a fresh game answer, which veterans may
 * run, and how a chosen team is written back. The readers try their first source and fall back to
 * the second when it holds nothing usable. The expected values also fix how loosely typed input is
 * handled.
 */
#include <gmock/gmock.h>

#include "activities/social/team_trials/team_data.h"
#include "core/json/json.h"

namespace velmor::activities {
namespace {

DynValue json(std::string_view text) { return json_loads_value(text); }

TEST(TeamData, TheStoredTeamWinsAndTheAnsweredClassWins) {
  const DynValue fresh = json(R"({"team_data_array": [{"distance_type": 1}],
      "team_stadium_user": {}})");
  // The stored team is empty, so the fresh one is used.
  EXPECT_EQ(DynValue(team_data_array_read(json(R"({"data": {"team_data_array": []}})"), fresh)),
            fresh["team_data_array"]);
  EXPECT_EQ(DynValue(team_data_array_read(json(R"({"team_data_array": [2]})"), fresh)),
            json("[2]"));
  // An object in place of the list is read as the list of its keys, as looping over a Python dict
  // would give.
  EXPECT_EQ(DynValue(team_data_array_read(json(R"({"team_data_array": {"a": 1}})"), fresh)),
            json(R"(["a"])"));
  EXPECT_TRUE(team_data_array_read(DynValue(), DynValue()).empty());

  EXPECT_EQ(team_class_read(json(R"({"team_stadium_user": {"team_class": 5}})"), fresh), 5);
  // A class given as text is read as a number, and in the next call a class of 0 comes out as 3.
  EXPECT_EQ(team_class_read(DynValue(), json(R"({"team_stadium_user": {"team_class": "4"}})")), 4);
  EXPECT_EQ(team_class_read(DynValue(), json(R"({"team_stadium_user": {"team_class": 0}})")), 3);
  EXPECT_THAT(
      [] { team_class_read(DynValue(), json(R"({"team_stadium_user": {"team_class": "x"}})")); },
      testing::ThrowsMessage<Error>("invalid literal for int() with base 10: 'x'"));
}

TEST(TeamData, OnlyTheAccountsOwnVeteransRunAndTheTeamIsStoredInPlace) {
  const DynValue roster = json(R"([1, {"trained_chara_id": 7, "use_type": 1},
      {"trained_chara_id": 8, "use_type": 1.0}, {"trained_chara_id": 9}])");
  // The integer 1 in use_type rules a veteran out; 1.0 or no use_type does not. The bare 1 is
  // dropped.
  EXPECT_EQ(DynValue(team_roster_filter(roster.items())),
            json(R"([{"trained_chara_id": 8, "use_type": 1.0}, {"trained_chara_id": 9}])"));

  DynValue stored = json(R"({"data": {"team_data_array": [1], "x": 2}})");
  // The team replaces the old one inside data, where it was found, and x keeps its place and
  // value. The 5, being no object, is stored as an empty one.
  team_data_store(stored, json(R"([{"distance_type": 1}, 5])").items());
  EXPECT_EQ(json_dumps(stored), R"({"data":{"team_data_array":[{"distance_type":1},{}],"x":2}})");
}

}  // namespace
}  // namespace velmor::activities
