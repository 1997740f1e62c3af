/*
 * Checks the test that a proposed list of skill ids must pass before it is bought, and how
 * blacklist names become ids. The plan check answers with nothing when the ids may be bought, else
 * with the reason for the first one that may not.
 */
#include "roster/skill_purchase/skill_plan_check.h"

#include "roster/support/sample_skills.h"

namespace velmor::roster {
namespace {

using namespace sample;

TEST(SkillPlanCheck, TheFirstSkillThatMayNotBeBoughtSaysWhy) {
  const SharedSkillData skills = sample::skills();
  const DynValue chara = trainee(500, {kSurge, kGlare, kLane});
  const DynValue preset = R"({"learn_skill_blacklist": ["Glare"]})"_json;
  const SkillIds refused{kLane};
  // Turns the empty answer into a text, so that both outcomes compare as strings.
  const auto check = [&](std::vector<i64> ids) {
    return engine_skill_plan_check(*skills, refused, chara, preset, ids).value_or("may be bought");
  };
  EXPECT_EQ(check({kSurge, kPoise}), "may be bought");
  EXPECT_EQ(check({}), "may be bought");
  EXPECT_EQ(check({kSurge, kLurk}), "Lurk is not in this career's skill shop now");
  EXPECT_EQ(check({123}), "123 is not in this career's skill shop now");
  // Lurk would fail too, but Glare comes first in the list and decides the answer.
  EXPECT_EQ(check({kGlare, kLurk}), "Glare is banned by the preset");
  EXPECT_EQ(check({kLane}), "the game refused Fast Lane ○ this career");
}

TEST(SkillPlanCheck, ABlockedDoubleCircleLeavesItsCircle) {
  const SharedSkillData skills = sample::skills();
  EXPECT_THAT(preset_blocked_skill_ids(*skills, R"({"learn_skill_blacklist": []})"_json),
              testing::IsEmpty());
  EXPECT_THAT(
      preset_blocked_skill_ids(*skills, R"({"learn_skill_blacklist": ["Fast Lane ◎"]})"_json),
      testing::ElementsAre(kLaneDouble));
  // The ids come back in an order of their own, not that of the names in the preset.
  EXPECT_THAT(
      preset_blocked_skill_ids(*skills, R"({"learn_skill_blacklist": ["Lurk", "Surge"]})"_json),
      testing::ElementsAre(kSurge, kLurk));
}

}  // namespace
}  // namespace velmor::roster
