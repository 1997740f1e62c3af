/*
 * Writes profile files to a temporary folder, asks for the profile that fits a query and checks
 * which one was chosen and what it changes. The choice falls from exact ids through preset and
 * name to aptitudes and then a default. The chosen profile then has its scenario block applied and
 * its settings translated to scoring_v2 overrides.
 */
#include "roster/profiles/character_profile.h"

#include "roster/profiles/derived_profile.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

class CharacterProfiles : public testing::Test {
 protected:
  void write(const std::string& id, std::string_view json) {
    folder_.write("profiles/" + id + ".json", json);
  }
  // Passes the paths afresh on each call, and a file rewritten between two calls shows in the
  // second result.
  DynValue match(const ProfileQuery& query) const {
    return character_profile_view(
        match_character_profile({folder_ / "profiles", folder_ / "modes.json"}, query));
  }

  TempFolder folder_;
  const DynValue miler_ = R"({"proper_distance_short": "D", "proper_distance_mile": " b "})"_json;
};

TEST_F(CharacterProfiles, TheMostSpecificMatchWins) {
  write(
      "index",
      R"({"by_card_id": {"100101": "a"}, "by_chara_id": {"1001": "b"}, "by_preset": {"My Set": "c"}})");
  for (const char* id : {"a", "b", "c"}) write(id, "{}");
  write("d", R"({"display_name": " Swift Wind "})");

  // The query satisfies every rung at once. Each round checks the winner and then clears the
  // member that won, so the next rung has to answer; aptitudes stand twice because the default
  // comes once they are gone too.
  ProfileQuery query{.card_id = "100101",
                     .chara_id = 1001,
                     .preset = " my set",
                     .aptitudes = miler_,
                     .trainee_name = "swift wind"};
  const std::pair<DynValue ProfileQuery::*, const char*> ladder[] = {
      {&ProfileQuery::card_id, "card_id"}, {&ProfileQuery::chara_id, "chara_id"},
      {&ProfileQuery::preset, "preset"},   {&ProfileQuery::trainee_name, "name"},
      {&ProfileQuery::aptitudes, "auto"},  {&ProfileQuery::aptitudes, "default"}};
  for (const auto& [member, via] : ladder) {
    EXPECT_EQ(match(query)["matched_via"], via);
    query.*member = nullptr;
  }
}

TEST_F(CharacterProfiles, AnIdThatLeavesTheFolderIsNotRead) {
  folder_.write("outside.json", R"({"display_name": "Secret"})");
  // The id would lead to the file written just above, outside the profiles folder, so the default
  // must come back instead of "Secret".
  write("index", R"({"by_card_id": {"7": "../outside"}})");
  EXPECT_EQ(match({.card_id = 7})["display_name"], "default");
}

TEST_F(CharacterProfiles, ScenarioBlockAndGalaxySettingsBecomeOverrides) {
  write("default", R"({"mode": "authoritative",
      "scoring_v2_overrides": {"misc_weight": 0.5, "energy_weight": 1.0},
      "training_scorer_overrides": {"weight_misc": 0.3, "weight_stat_efficiency": 1.2, "foo": 1},
      "stat_targets_by_distance": {"mile": {"speed": 1200, "wit": "900"}},
      "scenarios": {"4": {"scoring_v2_overrides": {"misc_weight": 0.2}}}})");

  const DynValue profile = match({.scenario_id = 4, .distance = "Mile"});
  // The block of scenario 4 lowers misc_weight from 0.5 to 0.2 and leaves energy_weight alone. The
  // targets for the mile fill five places in a fixed order, with 0 for each stat not named and
  // "900" read as a number.
  EXPECT_EQ(profile["scoring_v2_overrides"], R"({"misc_weight": 0.2, "energy_weight": 1.0,
      "stat_weight_with_bars": 1.2, "stat_targets": [1200, 0, 0, 0, 900], "stat_targets_mode": "custom"})"_json);
  EXPECT_EQ(profile["untranslated"], R"({"foo": "no scoring_v2 field of this name"})"_json);
  EXPECT_EQ(profile["changes_the_run"], true);
  // Without a distance no row of targets can be chosen, so they are reported as untranslated.
  EXPECT_TRUE(match({})["untranslated"].contains("stat_targets"));
}

TEST_F(CharacterProfiles, TheRunsModeGoesBeforeTheDashboardsAndThatBeforeTheFiles) {
  write("default", R"({"mode": "disabled"})");
  folder_.write("modes.json", R"({"default": "auto"})");
  // "auto" on the dashboard decides nothing, so the mode of the file holds. A real mode there
  // wins, and a mode given for the run beats both, even an unknown one, which becomes "hint".
  EXPECT_EQ(match({})["mode"], "disabled");
  folder_.write("modes.json", R"({"default": " Authoritative "})");
  EXPECT_EQ(match({})["mode"], "authoritative");
  EXPECT_EQ(match({.mode_override = "whatever"})["mode"], "hint");
}

TEST_F(CharacterProfiles, ADerivedProfileScalesItsTargetsByTheAptitude) {
  const DynValue profile = match({.aptitudes = miler_});
  EXPECT_EQ(profile["display_name"], "Auto-derived");
  // With no distance given, her best one, the mile at B, sets the scale. The sprint at D gives
  // lower targets, such as 660 instead of 1020 for the first.
  EXPECT_EQ(profile["scoring_v2_overrides"]["stat_targets"], "[1020, 510, 850, 340, 850]"_json);
  EXPECT_EQ(
      match({.aptitudes = miler_, .distance = "sprint"})["scoring_v2_overrides"]["stat_targets"],
      "[660, 300, 605, 300, 550]"_json);
  // Equal grades go to the longer distance: two sevens give the mile, four fives the long.
  EXPECT_EQ(best_aptitude_distance({7, 7, 3, 1}), "mile");
  EXPECT_EQ(best_aptitude_distance({5, 5, 5, 5}), "long");
}

}  // namespace
}  // namespace velmor::roster
