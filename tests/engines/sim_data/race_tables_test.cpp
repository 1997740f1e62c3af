/*
 * Feeds three small JSON texts (programme, rewards, fans) to one parse call. The first test passes
 * them intact and reads the typed tables back; the second breaks one text at a time and compares
 * the start of the error. Together they fix where the parser is lenient and where it is strict:
 * odd cells and short rows fall back to defaults, while a missing column, a wrong container or a
 * malformed key refuses the whole parse.
 */
#include "engines/sim_data/race_tables.h"

#include "support/support.h"

namespace velmor::engines {
namespace {

// Program rows are bare arrays, so a value is found by the place of its column name here. In the
// first default row the fifth to seventh values, 4, 2 and 2, are therefore perm, month and half.
const std::string kColumns =
    R"(["id","base","group","instance","perm","month","half","random_group","grade_rate",)"
    R"("recommend_class","filly","need_fans","fan_set","reward_set","entry_decrease","grade",)"
    R"("distance","ground","runners","race_group","race_id"])";

// The fourth default row is short and holds a fraction and a text, so that the lenient reading of
// cells is exercised along with the good rows.
std::string programme(
    const std::string& programs =
        R"([[1,0,0,100101,4,2,2,0,122,14,0,12000,30,100101,0,100,1600,2,16,1,1001],
    [2,0,0,0,3,12,2],[3,0,0,0,5,1,1], [4, 1.5, "7"]])",
    const std::string& more = "") {
  return R"({"program_cols": )" + kColumns + R"(, "programs": )" + programs +
         R"(, "chara_program": {"1062": [[3, 0], [4, 2]]}, "fan_count": {"+5": [100, 50]},
            "routes": [[1, 0, 1062, 1062, 0, 0]], "restrict_turn": [[1062, 70, 106211811]],
            "route_races": [[627, 1062, 100, 1, 1, 70, 1, 1, 50, 1, 0, 0, 0, 0],
                            [628, 1062, 0, 1, 1, 70, 1, 1, 50, 1, 0, 0, 0, 0],
                            [629, 1062, 100, 1, 1, 30, 1, 3, 0, 60000, 0, 0, 0, 0],
                            [630, 1062, 100, 1, 1, 30, 1, 9, 0, 0, 0, 0, 0, 0]],
            "sprace": [[50001, 24]], "card_levels": {"1": [0, 5, 15]},
            "cards": {"10002": [1, [-1, 1, 5], [-1, 1, -1, 5, 5, -1, -1, 10, -1, -1, -1], 0, 0, 0]},
            "alternatives": [{"chara": 1001, "options": [{"flag": 1, "goals": [627]}]}],
            "replacements": [])" +
         more + "}";
}

// The text among the thresholds does not fail the parse. The formula arrays have to agree with
// constants in the parser, so they cannot be shortened or changed freely here.
const std::string kFans = R"({"expected_win_a_plus_s": {"ordinary": 8}, "formula": {
    "A_win": [0, 2, 4, 6, 9], "A_place2_5": [9, 6, 4, 2, 0],
    "S_bands": [[0, 0, 0], [1, 4, 2], [4, 6, 3], [7, 9, 5], [10, 999, 8]],
    "thresholds_s": [0.125, 0.4166666666667, "x", 0.6666666666667, 1]}})";

// Of the three reward cells only the first survives: the second has a null stats_raised, the third
// a capitalised kind and a fractional base_sp. Story reward 2 is dropped too, which leaves one.
const std::string kRewards =
    R"({"reward_cells": {"goal|G1|1": {"stats_raised": 5, "base_stat": 3, "base_sp": 45},
    "optional|OP|6+": {"stats_raised": null}, "Goal|G1|1": {"stats_raised": 1, "base_stat": 1, "base_sp": 45.0}},
    "optional_energy_at_reward": [[-25, 3], [0, 10]], "stat_sum_median": [634, 700],
    "p_first_apt": {"c0": 3.4, "stat": 0.4, "apt_b": -0.7, "apt_c": -1.4, "apt_d": -2.8, "g1": -1,
                    "optional": -0.2, "mood_le_3": -0.9, "style_le_b": 0.06},
    "story_rewards": {"501016451": {"chara": 1016, "mode": "replace", "stats": [3, 3], "sp": 50, "n": 3},
                      "2": {"mode": "Add"}}})";

TEST(RaceTables, ReadsProgramsRoutesCardsAndRewards) {
  auto parsed = race_tables_parse({programme(), kRewards, kFans});
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  const RaceTables& t = *parsed;
  EXPECT_EQ(race_table_row(t, 1)->race_id, 1001);
  EXPECT_EQ(race_table_row(t, 0), nullptr);
  EXPECT_EQ(race_table_row(t, 4)->base, 0);     // 1.5 and a text read 0
  EXPECT_EQ(race_table_row(t, 2)->runners, 0);  // a short row
  // The lists hold row positions, not program ids. Month 2, half 2 is the 4th half-month of a year
  // of 24, and perm 4 puts it in the third year only: 48 + 4 = 52. Perm 3 with month 12, half 2
  // falls on both 48 and 72.
  EXPECT_EQ(t.programs_by_turn[52], (std::vector<std::size_t>{0}));
  EXPECT_EQ(t.programs_by_turn[48], (std::vector<std::size_t>{1}));
  EXPECT_EQ(t.programs_by_turn[72], (std::vector<std::size_t>{1}));
  EXPECT_TRUE(t.programs_by_turn[0].empty());
  // The key is written "+5" in the text, so a leading plus sign is accepted.
  EXPECT_EQ(t.fan_count.at(5), (std::vector<i64>{100, 50}));
  // Races 627 and 628 differ, apart from their ids, only in the third value, 100 against 0. Both
  // match the restrict_turn row for 1062 at turn 70, but only the one with 100 takes its id.
  EXPECT_EQ(t.route_races.at(627).restrict_gain_id, 106211811);
  EXPECT_EQ(t.route_races.at(628).restrict_gain_id, 0);
  // Race 629 has 60000 as its tenth value and reads as kind 1 with that amount. Race 630 has 0
  // there, so its eighth value, 9, is read as kind 3.
  EXPECT_EQ(t.route_races.at(629).condition_kind, 1);
  EXPECT_EQ(t.route_races.at(629).condition_value, 60000);
  EXPECT_EQ(t.route_races.at(630).condition_kind, 3);
  EXPECT_EQ(t.route_races.at(630).condition_value, 9);
  const CardRow& card = t.cards.at(10002);
  EXPECT_EQ(card.race_bonus_points[2], 5);
  // The text gives three points only; the places after them are filled with -1, not 0.
  EXPECT_EQ(card.race_bonus_points[3], -1);
  EXPECT_EQ(card.fan_bonus_points[7], 10);
  EXPECT_EQ(t.alternatives.at(0).options.at(0).goals, (std::vector<i64>{627}));
  EXPECT_EQ(t.fans.expected_win_ordinary, 8.0);
  ASSERT_EQ(t.reward_cells.size(), 1U);
  EXPECT_EQ(t.reward_cells.at({true, "G1", "1"}).base_sp, 45);
  EXPECT_EQ(t.p_first_apt.g1, -1.0);
  EXPECT_EQ(t.story_rewards.size(), 1U);
  // Two stats are given, and the other three are filled with 0.
  EXPECT_EQ(t.story_rewards.at(501016451).stats, (std::array<i64, 5>{3, 3, 0, 0, 0}));
}

// Each case spoils a single text, so the expected error can come from that text alone.
TEST(RaceTables, RefusesDocumentsThatDoNotHoldTheirTables) {
  std::string without_runners = programme();
  // Renaming keeps the number of columns, so the refusal comes from the lookup by name and not
  // from a length check.
  without_runners.replace(without_runners.find("\"runners\""), 9, "\"runnerz\"");
  std::string bad_key = kRewards;
  // This story reward would be left out for its mode, yet its key must still be a number: a bad
  // key fails the parse before the row can be skipped.
  bad_key.replace(bad_key.find("\"2\""), 3, "\"2a\"");
  std::string wrong_win = kFans;
  wrong_win.replace(wrong_win.find("[0, 2, 4, 6, 9]"), 15, "[0, 2, 4, 6]");
  const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
      {without_runners, kRewards, kFans, "program column runners"},
      {programme("{}"), kRewards, kFans, "programs"},
      {programme(), R"({"reward_cells": {"goal|G1": {}}})", kFans, "reward cell key goal|G1"},
      {programme(), bad_key, kFans, "invalid digit found in string"},
      {programme(), kRewards, wrong_win,
       "races_fans.json formula differs from the FAN_* constants"},
      {programme(), kRewards, R"({"formula": {}})", "thresholds_s"},
      {"{", kRewards, kFans, "races_programme.json: "},
  };
  for (const auto& [text, rewards, fans, error] : cases) {
    auto parsed = race_tables_parse({text, rewards, fans});
    ASSERT_FALSE(parsed.ok()) << error;
    // Only the start is compared, because a JSON syntax error carries the parser's own message
    // after the file name.
    EXPECT_EQ(parsed.error().substr(0, error.size()), error);
  }
}

}  // namespace
}  // namespace velmor::engines
