/*
 * Feeds small JSON documents to evolution_rules_read and checks the rules that come out: which
 * variant a condition becomes, and how evolutions are indexed by card and by skill. The read
 * helper puts the conditions into a whole document and expects an empty error. Documents with
 * other parts, or with an expected error, go to the reader directly.
 */
#include "career/evolution/evolution_rules.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::career {
namespace {

EvolutionRules read(const std::string& conditions, const std::string& more = "") {
  const auto result = evolution_rules_read(
      json_loads_value(R"({"conditions": )" + conditions + R"(, "evolutions": [)" + more + "]}"));
  EXPECT_EQ(result.error, "");
  return result.rules;
}

TEST(EvolutionRules, TypesEachConditionByItsRule) {
  const EvolutionRules r = read(R"([
      {"id": 1, "type": "stat", "stat": "wit", "n": 5},
      {"id": 2, "type": "stat", "stat": "wiz", "n": -1, "timing_type": 2},
      {"id": 3, "type": "skill_count", "kind": "style", "value": 2, "n": 2.5},
      {"id": 4, "type": "skill_count", "kind": "style", "value": 2.0},
      {"id": 5, "type": "win_count", "favorite": true},
      {"id": 6, "type": "win_count", "favorite": false, "grades": [100, "x"], "n": 3},
      {"id": 7, "type": "place_races", "races": [{"race_ids": [1019, "a", 1020]}], "top": 3},
      {"id": 8}])");
  EXPECT_TRUE(std::holds_alternative<rule::Other>(r.conditions.at(1).rule));
  // The stat key must be "wiz", which reads as index 4; "wit" in condition 1 isn't recognised and
  // leaves that condition as Other.
  EXPECT_EQ(std::get<rule::Stat>(r.conditions.at(2).rule), (rule::Stat{4, -1}));
  EXPECT_TRUE(r.conditions.at(2).career_tally);
  // Style 2 sets bit 6 of the kind mask, and the fractional n of 2.5 reads as 0, not 2. A value
  // written as 2.0 isn't taken for an integer, so condition 4 ends up as Other.
  EXPECT_EQ(std::get<rule::SkillCount>(r.conditions.at(3).rule), (rule::SkillCount{1U << 6, 0}));
  EXPECT_TRUE(std::holds_alternative<rule::Other>(r.conditions.at(4).rule));
  EXPECT_EQ(r.conditions.at(5).type_text, "win_count+favorite");
  // Entries of the wrong type are dropped one by one: "x" goes, 100 stays.
  EXPECT_EQ(std::get<rule::WinCount>(r.conditions.at(6).rule).filter.grades,
            (std::vector<i64>{100}));
  const auto& list = std::get<rule::RaceList>(r.conditions.at(7).rule);
  EXPECT_EQ(list.races, (std::vector<std::vector<i64>>{{1019, 1020}}));
  EXPECT_EQ(list.mode, rule::RaceMode::place);
  EXPECT_EQ(r.conditions.at(8).type_text, "unparsed");
}

TEST(EvolutionRules, IndexesEvolutionsAndSkillKinds) {
  const auto result = evolution_rules_read(json_loads_value(R"({"conditions": [],
      "evolutions": [{"card_id": 9, "rank": 5, "evolved": {"skill_id": 30}},
                     {"card_id": 9, "rank": 3, "evolved": {"skill_id": 20}},
                     {"card_id": 9, "rank": 3, "evolved": {"skill_id": 10}}, 4],
      "skill_kinds": {"velocity": [7], "style:2": [7], "speed": [8]}})"));
  ASSERT_EQ(result.error, "");
  // The index holds positions in the evolutions array, not ids: rank 3 comes before rank 5, and
  // within rank 3 skill 10 comes before skill 20.
  EXPECT_EQ(result.rules.evolutions_by_card.at(9), (std::vector<std::size_t>{2, 1, 0}));
  EXPECT_EQ(result.rules.evolution_by_skill.at(20), 1U);
  // The stray 4 still takes a slot, so positions keep matching the source array.
  EXPECT_EQ(result.rules.evolutions.size(), 4U);
  // 0x41 is bit 0 for velocity and bit 6 for style 2, merged for one skill; "speed" is no known
  // kind, so skill 8 gets no entry.
  EXPECT_EQ(result.rules.skill_kind_masks.at(7), 0x41U);
  EXPECT_FALSE(result.rules.skill_kind_masks.contains(8));
  EXPECT_EQ(
      evolution_rules_read(json_loads_value(R"({"conditions": [{"id": 1.0}], "evolutions": []})"))
          .error,
      "condition without id");
  EXPECT_EQ(evolution_rules_read(json_loads_value("{}")).error,
            "evolution_conditions.json: no conditions");
}

}  // namespace
}  // namespace velmor::career
