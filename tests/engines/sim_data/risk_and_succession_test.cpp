/*
 * Checks the readers for the risk model, the condition odds and the succession data on inputs that
 * mix good values with unreadable ones. The model refuses a short weight list, while the other
 * readers drop what they cannot use and carry on. The succession part then follows factor ids into
 * one summary row per chara, and adds up affinity from shared relations and shared wins.
 */
#include "core/json/json.h"
#include "engines/sim_data/risk_model.h"
#include "engines/sim_data/succession_rows.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// The closing brace is left off so that a caller can append more keys. The extra text lands inside
// obj_w, after the counted numbers.
std::string weights(int objective, const std::string& extra = "") {
  std::string obj;
  for (int i = 0; i < objective; ++i) obj += (i ? "," : "") + std::to_string(i);
  return R"({"obj_w": [)" + obj + extra + R"(], "vol_w": [1, 2, 3, 4])";
}

// Eleven numbers are needed in obj_w and a text does not count as one: ten and a text are refused,
// eleven and a text pass. A fractional fit_files reads 0, but a negative whole number is kept.
TEST(RiskModel, NeedsEveryWeightAndReadsTheRestLeniently) {
  EXPECT_EQ(race_outcome_model_parse(weights(10, ",\"x\"") + "}").error(), "risk: model weights");
  auto model = race_outcome_model_parse(weights(11, ",\"x\"") +
                                        R"(, "mean_stat_sum": [5], "fit_files": 2.5})");
  ASSERT_TRUE(model.ok()) << model.error();
  EXPECT_EQ(model->mean_stat_sum, (std::array<double, 3>{5.0, 0.0, 0.0}));
  EXPECT_EQ(model->fit_files, 0);
  EXPECT_EQ(race_outcome_model_parse(weights(11) + R"(, "fit_files": -3})")->fit_files, -3);
  EXPECT_EQ(race_outcome_model_parse("{").error().substr(0, 6), "risk: ");
}

// A row takes the first character of its key, so "Tx" becomes T, and the empty key gives no row.
// An array in place of an object still gives a row, without entries.
TEST(ConditionOdds, SortsLettersAndIdsAndSkipsWhatItCannotRead) {
  const auto rows = condition_odds_parse(json_loads_value(R"({"cond": {
      "Tx": {"10": [0.1, 0.2], "2": [1, 0], "+32": [0.3, 0.4], "4a": [1, 1], "5": [1], "6": [1, "a"]},
      "": {"1": [1, 1]}, "R": [], "G": {}, "C": {}, "F": {}, "I": {}}})"));
  ASSERT_EQ(rows.size(), 6U);
  EXPECT_EQ(std::string({rows[0].letter, rows[1].letter, rows[2].letter, rows[3].letter,
                         rows[4].letter, rows[5].letter}),
            "CFGIRT");
  // Ids sort as numbers, so 2 comes before 10, and "+32" reads as 32. The keys "4a", "5" and "6"
  // are skipped for a bad id, a missing second number and a text.
  const auto& t = rows[5].entries;
  ASSERT_EQ(t.size(), 3U);
  EXPECT_EQ(t[0].condition_id, 2);
  EXPECT_EQ(t[0].onset, 1.0);
  EXPECT_EQ(t[2].condition_id, 32);
  EXPECT_TRUE(rows[4].entries.empty());
}

// Factors are applied in list order, so a later one can undo an earlier one: the second chara gets
// a stat from factor 1 and loses it again to factor 2. The unknown id 99 changes nothing, and the
// seventh chara is cut off.
TEST(SuccessionRows, SummarisesTheFirstSixCharasFactorByFactor) {
  FactorTable factors;
  factors[1] = {1, 0, {{2, 0}}};            // stamina, rarity 0 counts one star
  factors[2] = {1, 5, {}};                  // a stat factor without a stat clears it
  factors[3] = {2, 2, {{41, 0}, {12, 0}}};  // dirt
  factors[4] = {6, 3, {{1, 0}, {3, 0}}};
  factors[5] = {3, 2, {{41, 200512}}};
  std::vector<std::vector<i64>> members = {{1, 3, 4, 5, 99}, {1, 2}, {}, {}, {}, {}, {1}};
  const auto rows = succession_rows_build(factors, members);
  ASSERT_EQ(rows.size(), 6U);
  EXPECT_TRUE(rows[0].is_parent && rows[3].is_parent && !rows[1].is_parent);
  EXPECT_TRUE(rows[0].has_stat_factor);
  EXPECT_EQ(rows[0].stat_factor_stat, 1);
  EXPECT_EQ(rows[0].stat_factor_stars, 1);
  EXPECT_EQ(rows[0].aptitude_factor, 5);
  // Targets 1 and 3 of factor 4 become the zero-based stats 0 and 2.
  EXPECT_EQ(rows[0].second_factor_stats, (std::array<i64, 2>{0, 2}));
  ASSERT_EQ(rows[0].skill_factors.size(), 1U);
  EXPECT_EQ(rows[0].skill_factors[0], (SkillFactor{3, 2, 200512}));
  EXPECT_FALSE(rows[1].has_stat_factor);
}

// A relation counts only when everyone in the list has it: 1001 and 1002 share 1 and 2, so 7 + 3 =
// 10. A single chara shares all with itself, 7 + 3 + 100 = 110, and an empty list gives 0.
TEST(SuccessionRows, AffinityAndSharedWins) {
  RelationTables tables;
  tables.relation_points = {{1, 7}, {2, 3}, {3, 100}};
  tables.chara_relations = {{1001, {1, 2, 3}}, {1002, {1, 2}}, {1003, {4}}};
  EXPECT_EQ(relation_affinity(tables, {1001, 1002}), 10);
  EXPECT_EQ(relation_affinity(tables, {1001, 1003}), 0);
  EXPECT_EQ(relation_affinity(tables, {1001}), 110);
  EXPECT_EQ(relation_affinity(tables, {}), 0);
  // Each distinct id of the first list counts once for every other list that holds it: 5 and 7 in
  // the second, 7 in the third, so 2 + 1 = 3. The repeated 5 adds nothing.
  EXPECT_EQ(shared_id_points({5, 5, 7}, {5, 7, 9}, {7}), 3);
  EXPECT_EQ(shared_id_points({}, {5}, {5}), 0);
  // Only whole numbers that fit i64 pass; 2.0, a text and a value beyond the range are dropped,
  // not converted.
  EXPECT_EQ(json_int_values(json_loads_value(R"([1, 2.0, "3", 18446744073709551615, -4])")),
            (std::vector<i64>{1, -4}));
  EXPECT_EQ(factor_ids_of(json_loads_value(R"([{"factor_id": 201}, {}, {"factor_id": 1.5}])")),
            (std::vector<i64>{201}));
}

}  // namespace
}  // namespace velmor::engines
