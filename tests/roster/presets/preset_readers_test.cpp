/*
 * Checks the readers that turn loosely written preset data into strict values: names, older
 * members, stop and spark settings, running styles, auto presets and extra races. Most tests pass
 * JSON literals straight to a reader and compare the whole result, so a changed default or an
 * extra member fails too. They share no fixture or state, so their order does not matter.
 */
#include "data/routes/route_tables.h"
#include "roster/presets/auto_preset_readers.h"
#include "roster/presets/chara_name.h"
#include "roster/presets/extra_races.h"
#include "roster/presets/preset_name.h"
#include "roster/presets/preset_normalize.h"
#include "roster/presets/running_style.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;

TEST(PresetName, KeepsOnlyWhatAFileNameCanHold) {
  // Slashes, colons, stars, tabs and zero-width characters vanish without leaving a space, while
  // runs of plain spaces shrink to one. Dots may lead but not trail, so "../a\b:c*" gives "..abc"
  // and "name . ." gives "name". If nothing is left, the name becomes "preset".
  const std::pair<const char*, const char*> cases[] = {
      {"  Speed   build  ", "Speed build"}, {"../a\\b:c*", "..abc"}, {"name . .", "name"},
      {"a\tb\u00a0c\u200b", "abc"},         {"???", "preset"},       {" . ", "preset"}};
  for (const auto& [name, safe] : cases) EXPECT_EQ(preset_safe_name(name), safe);
  // A conflict needs two different names that end up in the same file: "Beta?" loses its question
  // mark and then equals "beta" but for case. A name never conflicts with itself, or no preset
  // could be saved twice.
  EXPECT_TRUE(preset_name_conflicts("Beta?", "beta"));
  EXPECT_FALSE(preset_name_conflicts("Beta", "Beta"));
}

TEST(CharaName, IgnoresOutfitsAndPunctuation) {
  // Closed parentheses go with their content, then dots, spaces and case, so both sides become
  // "tmaster". Two names of which nothing remains, as with "(a)", must not match each other.
  EXPECT_TRUE(trainee_card_name_match("T.M. Aster (Summer)", "(SSR) tm aster"));
  EXPECT_FALSE(trainee_card_name_match("(a)", "(a)"));
  // A parenthesis that is never closed loses only its sign; the text after it stays in the key.
  EXPECT_EQ(chara_name_key("Aster (open"), "asteropen");
}

TEST(PresetNormalize, MovesOlderMembersOnce) {
  // Each entry of the old list is a tier: "A" is 1, the inner list 2 and the object 3. The empty
  // text uses up no tier, and the second "A" keeps its first tier. Race tactics 1 and 3 land at
  // indexes 0 and 2, with 0 filling the gap.
  const DynValue normal = preset_normalize(R"({
    "name": "X", "scenario": "2", "specialTraining": [1], "race_tactic_1": 3, "race_tactic_3": 4,
    "learn_skill_list": ["A", "", ["B", null, "A"], {"name": "C"}]})"_json);
  EXPECT_EQ(normal, R"({
    "name": "X", "scenario_id": 2, "special_training": [1], "tactics": [3, 0, 4],
    "skillAssignments": {"A": 1, "B": 2, "C": 3}, "selectedSkills": ["A", "B", "C"]})"_json);
  // Normalizing twice must give the same preset, and a member that was absent is not added.
  EXPECT_EQ(preset_normalize(normal), normal);
  EXPECT_EQ(preset_normalize(R"({"name": "X"})"_json), R"({"name": "X"})"_json);
}

TEST(PresetNormalize, ABadSkillListStopsASaveButNotACareer) {
  const DynValue nested = R"({"learn_skill_list": [[["A"]]]})"_json;
  EXPECT_EQ(error_of([&] { preset_normalize(nested); }),
            "ValueError: a learn_skill_list tier holds a list or an object");
  // The same bad list throws in the strict call, but the copying call hands the preset back
  // unchanged, so the caller can go on with it.
  EXPECT_EQ(preset_normalized_copy(nested), nested);
}

TEST(PresetNormalize, FillsInTheStopAndSparkSettings) {
  // A value of the wrong type takes its default, here an empty list and 5, while a negative number
  // is raised to 0. " YES " counts as true, whatever its spaces and case.
  EXPECT_EQ(preset_stop_and_spark_keys(R"({"stop_when": 1, "discard_max_in_a_row": "x",
                                           "spark_reroll": " YES ", "spark_good_enough": -3})"_json),
            R"({"stop_when": [], "discard_max_in_a_row": 5, "spark_reroll": true, "spark_wants": [],
                "spark_reroll_keep_tp": true, "spark_good_enough": 0})"_json);
}

TEST(RunningStyle, APoorStyleMovesToTheBestAndNearest) {
  // Each row is the wanted style, the grades of styles 1 to 4, and the result. Grade 6 is good
  // enough to stay, and 0 does not count as poor. With grades 5, 7, 7, 2 the two sevens tie, so
  // style 1 goes to 2 and style 4 to 3; at equal distance the lower number wins, as 3 goes to 2.
  const std::tuple<i64, StyleAptitudes, i64> cases[] = {
      {1, {1, 7, 7, 8}, 4}, {1, {5, 7, 7, 2}, 2}, {4, {5, 7, 7, 2}, 3}, {3, {3, 6, 3, 6}, 2},
      {1, {6, 8, 8, 8}, 1}, {1, {0, 8, 8, 8}, 1}, {2, {5, 5, 5, 5}, 2}};
  for (const auto& [style, grades, adapted] : cases) {
    EXPECT_EQ(adapt_running_style_get(nullptr, style, grades), adapted);
  }
  EXPECT_EQ(adapt_running_style_get(R"({"adapt_running_style": 0})"_json, 1, {1, 7, 7, 8}), 1);
}

TEST(RunningStyle, DistanceWinsOverYearAndYearOverTheDefault) {
  const DynValue preset = R"({
    "enable_per_distance_strategy": true, "tactics": [" Front_Runner", "2"],
    "default_running_style": "end closer",
    "race_strategy_by_distance": {"sprint": "auto", "Short": "late", "medium": "?", "middle": 3}
  })"_json;
  // "auto" does not settle the sprint, so the entry under its other name, "Short", gives 3. The
  // unreadable "?" for medium leads on to the tactic of the year.
  EXPECT_EQ(race_strategy_lookup(preset, "sprint", 1), 3);
  EXPECT_EQ(race_strategy_lookup(preset, "medium", 24), 1);
  // Turn 24 still belongs to the first year and turn 25 to the second. Turn 49 is in a third year
  // for which the list has no tactic, so the default style applies.
  EXPECT_EQ(race_strategy_lookup(preset, std::nullopt, 25), 2);
  EXPECT_EQ(race_strategy_lookup(preset, "long", 49), 4);
  EXPECT_EQ(race_strategy_lookup(nullptr, "long", 1), kNoStyle);
  EXPECT_EQ(race_strategy_for_distance(nullptr, "long", 1, true), kFrontStyle);
}

TEST(AutoPresets, ReadNamesDistancesAndTrainees) {
  EXPECT_FALSE(preset_is_auto_generated(R"({"auto_generated": 1})"_json));
  EXPECT_EQ(auto_preset_name_compose(" Blue ", "03"), "Blue AUTO 3");
  // Known distances come first in the given order, without repeats or non-text, and those not
  // named are added behind them.
  EXPECT_THAT(distance_order_normalize(R"([" Sprint", "LONG", "sprint", 5])"_json),
              ElementsAre("sprint", "long", "medium", "mile"));
  EXPECT_THAT(
      strong_distances(R"({"medium": "a", "long": "S", "mile": "B"})"_json, DynArray{"long"}),
      ElementsAre("long", "medium"));

  const DynValue dashboard = R"({"razo": [{"id": 7}, {"id": 0}]})"_json;
  // Explicit trainees win over the dashboard even with "all", and the bare 5 is skipped because it
  // is not an object. Without a list the dashboard's ids are used, except 0, but "selected"
  // without a list means nobody.
  EXPECT_THAT(auto_preset_trainee_ids(R"([{"card_id": 9}, 5])"_json, "all", dashboard),
              ElementsAre(9));
  EXPECT_THAT(auto_preset_trainee_ids(nullptr, nullptr, dashboard), ElementsAre(7));
  EXPECT_TRUE(auto_preset_trainee_ids(nullptr, "selected", dashboard).empty());
}

TEST(ExtraRaces, TheLastRaceOfATurnStays) {
  const data::IdKeyedTable races =
      data::id_keyed_table_read(R"({"1": {"turn": 30, "name": "A"}, "2": {"turn": 30}})"_json);
  // Rows are taken in order, and a later race pushes out the one already held for its turn: 2
  // replaces 1, then 1 replaces 2. Race 9 is not in the table, so it has no turn to clash with and
  // stays. Race 2 has no name, so the notes show its id.
  const ExtraRaceCheck check = extra_race_rows(R"(["1", null, "x", 9, 2, 1])"_json, &races);
  EXPECT_THAT(check.rows, ElementsAre(9, 1));
  EXPECT_THAT(check.notes, ElementsAre("turn 30: A replaced by 2", "turn 30: 2 replaced by A"));
}

}  // namespace
}  // namespace velmor::roster
