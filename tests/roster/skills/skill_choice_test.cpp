/*
 * Checks how hints and shop skills become an ordered, priced list of candidates, and where the
 * ranks behind that order come from. skill_choose is tested on a trainee that each test builds up
 * with hints and learned skills, and the hint rules are also called directly for their skip
 * reasons. The remaining tests cover the sources of ranks: the user's lists, scenario defaults,
 * built-in tiers and the weighted scores. In these lists a lower number means more urgent.
 */
#include "roster/skills/skill_choice.h"

#include "roster/skills/skill_policy.h"
#include "roster/skills/weighted_ranking.h"
#include "roster/support/sample_skills.h"

namespace velmor::roster {
namespace {

using namespace sample;
using testing::ElementsAre;

class SkillChoiceTest : public testing::Test {
 protected:
  SkillEntries choose(const DynValue& preset, ShopMode mode = ShopMode::HintsOnly) const {
    return skill_choose(*data, chara, preset, mode);
  }

  SharedSkillData data = skills();
  // No points are needed, since choosing does not drop what she cannot afford; that is left to the
  // purchase.
  DynValue chara = trainee(0);
};

TEST_F(SkillChoiceTest, OrdersByRankThenHintLevelThenPrice) {
  chara = trainee(0, {kSurge, kGlare, kLane, kLurk});
  add_hint(chara, kBreakaway, 1, 2);
  // Names match in any case. Poise has no hint, so its rank of 1 counts only once listed shop
  // skills are included, and the -1 does not put Surge in front: it is treated as not listed.
  const DynValue preset = R"({"skillAssignments": {"lurk": 2, "Poise": 1, "Surge": -1}})"_json;

  EXPECT_THAT(ids_of(choose(preset)), ElementsAre(kLurk, kLane, kBreakaway, kGlare, kSurge));
  EXPECT_EQ(choose(preset, ShopMode::ListedShopSkills).front().skill_id, kPoise);
  EXPECT_EQ(choose(nullptr, ShopMode::ListedShopSkills).size(), 5);
  EXPECT_EQ(choose(nullptr, ShopMode::AllShopSkills).size(), 6);

  DynValue only_listed = preset;
  only_listed.set("learn_skill_only_user_provided", true);
  EXPECT_THAT(ids_of(choose(only_listed)), ElementsAre(kLurk));
}

// Hint level 2 takes 20% off the gold, 200 to 160, while its two whites stay at 100 and 120.
TEST_F(SkillChoiceTest, AGoldIsPricedWithTheWhitesThatItStillNeeds) {
  add_hint(chara, kLaneGold, 2, 2);
  EXPECT_THAT(choose(nullptr).front().bundled_skill_ids, ElementsAre(kLane, kLaneDouble));
  EXPECT_EQ(choose(nullptr).front().cost, 160 + 100 + 120);

  learn(chara, kLane);
  add_hint(chara, kLane, 1, 1);
  chara.set("chara_effect_id_array", DynArray{7});
  EXPECT_THAT(choose(nullptr).front().bundled_skill_ids, ElementsAre(kLaneDouble));
  // The learned circle drops out of the bundle. Effect 7 adds 10% to both discounts: the gold gets
  // 30% off 200, which is 140, and the double circle 20% off 120, which is 96.
  EXPECT_EQ(choose(nullptr).front().cost, 140 + 96);
}

TEST_F(SkillChoiceTest, SaysWhyAHintIsSkipped) {
  struct Case {
    SkillHint hint;
    SkillIds learned;
    SkillIds held_back;
    const char* preset;
    std::string_view skip_reason;
  };
  constexpr auto kNoDoubles = R"({"skip_double_circle_unless_high_hint": true})";
  // The hint reads as group, rarity and level. Banning the double circle also stops the gold that
  // needs it, but not a hint of rarity 0, which can still give the circle. Kinds to skip may be
  // text with stray blanks, empty parts and unknown words, and a gold that the user listed by name
  // overrides them.
  const Case cases[] = {
      {{777, 0, 1}, {}, {}, "{}", "unknown_master"},
      {{20001, 1, 1}, {kLaneDouble}, {}, "{}", "unknown_master"},
      {{20001, 1, 1}, {}, {kLane}, "{}", "failed_this_turn"},
      {{20001, 0, 1}, {kLaneDouble, kLaneGold}, {}, "{}", "no_normal_skills"},
      {{20001, 2, 1}, {}, {}, R"({"learn_skill_blacklist": ["Fast Lane ◎"]})", "blacklist"},
      {{20001, 0, 1}, {}, {}, R"({"learn_skill_blacklist": ["Fast Lane ◎"]})", ""},
      {{20001, 2, 1}, {}, {}, R"({"training_skill_skip_kinds": " Gold ,,x"})", "blacklist"},
      {{20001, 2, 1},
       {},
       {},
       R"({"training_skill_skip_kinds": ["gold"], "learn_skill_list": [["Express Lane"]]})",
       ""},
      {{20001, 1, 3}, {kLane}, {}, kNoDoubles, "rule_rejected"},
      {{20001, 1, 4}, {kLane}, {}, kNoDoubles, ""}};
  for (const Case& c : cases) {
    // The literal operator is called by name because the text comes from the table at run time.
    const DynValue preset = operator""_json(c.preset, std::string_view(c.preset).size());
    const TipContext context = tip_context_of(*data, preset, c.learned, c.held_back);
    EXPECT_EQ(skill_priority_rules(context, c.hint).skip_reason, c.skip_reason) << c.preset;
  }
}

// The circle is the step towards the double circle, so it takes over rank 3 although only the
// double circle is listed.
TEST_F(SkillChoiceTest, AListedDoubleCircleMakesItsLowerGradeUrgent) {
  add_hint(chara, kLane, 0, 1);
  EXPECT_EQ(choose(nullptr).front().resolution_reason, ResolutionReason::CircleVariant);
  const SkillEntry entry = choose(R"({"skillAssignments": {"Fast Lane ◎": 3}})"_json).front();
  EXPECT_EQ(entry.skill_id, kLane);
  EXPECT_EQ(entry.priority, 3);
}

TEST(LearnLists, FallBackToTheScenarioDefaultsAndThenTheBuiltInTiers) {
  const SkillData data = skill_table_load(
      {.priority_defaults = R"({"4": [{"id": 5, "name": "A"}, 0, {"name": "B"}]})"_json});
  // Ranks are positions in the default list. The 0 in the middle is no skill but still uses up
  // position 1, so B gets 2; the id and name of one entry share its rank.
  EXPECT_EQ(skill_assignment_lists(data, R"({"scenario_id": 4})"_json),
            (LearnLists{{"5", 0}, {"a", 0}, {"b", 2}}));
  const LearnLists built_in = skill_assignment_lists(data, R"({"scenario_id": 1})"_json);
  EXPECT_EQ(built_in.size(), 65);
  EXPECT_EQ(learn_list_priority(1, "Maverick ○", built_in), 2);
  EXPECT_EQ(learn_list_priority(1, "Maverick ◎", built_in), kNotListed);
  // In the user's list an empty text uses up no position, so the nested tier is 1. The second "a"
  // in that tier does not replace the earlier rank 0.
  EXPECT_EQ(user_learn_lists(R"({"learn_skill_list": ["A", "", ["B", null, "a"], "D"]})"_json),
            (LearnLists{{"a", 0}, {"b", 1}, {"d", 2}}));
}

TEST(LearnLists, AnOverlayReplacesExactlyTheSkillSettings) {
  // The base's learn_skill_list goes although the overlay has none, and the overlay's null is kept
  // as a value. The name is no skill setting, so the base's stays.
  EXPECT_EQ(skill_settings_overlay(R"({"learn_skill_list": [1], "name": "X"})"_json,
                                   R"({"learn_skill_threshold": null, "name": "Y"})"_json),
            R"({"name": "X", "learn_skill_threshold": null})"_json);
}

// The score is the sum of the listed reasons; for the last name -120 + 24 - 100 + 75 = -121.
TEST(WeightedRanking, ScoresANameByTheProfile) {
  const DynValue profile = R"({"recommended_style": "pace", "primary_distances": ["Mile"],
                               "secondary_distances": ["long"]})"_json;
  const SkillPolicy policy(nullptr, profile);
  const std::tuple<const char*, double, std::vector<std::string>> cases[] = {
      {"Mile Straightaways ○", 65, {"distance:+55", "green:+10"}},
      {"Pace Chaser Savvy ○", 70, {"style:+60", "green:+10"}},
      {"Long Dirt Lead",
       -121,
       {"wrong_style:-120", "secondary_distance:+24", "dirt_mismatch:-100", "yellow:+75"}}};
  for (const auto& [name, score, reasons] : cases) {
    EXPECT_EQ(policy.skill_fit_score(name).score, score);
    EXPECT_EQ(policy.skill_fit_score(name).reasons, reasons);
  }
}

TEST(WeightedRanking, PushesGreensBeyondTheCapDownAndSpreadsTheRanks) {
  const CapturedLog log;
  const std::vector<std::string> names{"B ◎", "A ○", "Yellow", "", "Yellow", "Dirt", "C ○"};
  DynValue preset = R"({"skill_ranking_mode": "WEIGHTED"})"_json;
  // The empty name and the repeated one drop out, leaving five names spread from 500 to 998 in
  // steps of 124.5, with fractions cut off: 624.5 becomes 624. A double circle is entered under
  // both of its keys with the same rank.
  EXPECT_EQ(skill_rank_weighted(names, {}, preset, nullptr),
            (LearnLists{
                {"yellow", 500}, {"a", 624}, {"dirt", 749}, {"b", 873}, {"◎b", 873}, {"c", 998}}));

  // A weight that is not a number gives up the whole ranking, with the cause in the log, instead
  // of raising an error.
  preset.set("skill_policy", R"({"weights": {"yellow_skill_bonus": "x"}})"_json);
  EXPECT_TRUE(skill_rank_weighted(names, {}, preset, nullptr).empty());
  EXPECT_TRUE(log.contains("unavailable (unsupported operand type(s) for +=: 'int' and 'str')"));
}

}  // namespace
}  // namespace velmor::roster
