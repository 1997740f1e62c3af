/*
 * Tests when a skill can be evolved and how long a refusal keeps evolution switched off. The first
 * test changes one member of a ready trainee per case and compares the evolved ids; the second
 * passes three refusals to the same runner, because their effect depends on the earlier ones.
 */
#include "career/evolution/evolution_check.h"

#include "career/evolution/evolution_status.h"
#include "career/support/runner_fixture.h"

namespace velmor::career {
namespace {

TEST(EvolutionCheck, NeedsTheTalentTheBaseSkillAndOneConditionOfEachGroup) {
  const EvolutionCatalogue catalogue(R"({"evolutions": [
    {"id": 11, "card_id": 1, "rank": 3, "evolved": {"grade": 508},
     "base": {"skill_id": 1, "grade": 461}, "condition_groups": [[1, 2]]},
    {"id": 12, "card_id": 1, "rank": 5, "evolved": {"grade": 633},
     "base": {"skill_id": 2, "grade": 508}, "condition_groups": [[2], [3]]}]})"_json);
  const DynValue trainee = R"({"card_id": 1, "talent_level": 5,
    "skill_array": [{"skill_id": 1}, {"skill_id": 2}], "skill_upgrade_info_array": [
      {"condition_id": 2, "current_count": 3, "total_count": 2}, {"condition_id": 3, "total_count": 0}]})"_json;
  // Both are ready at first, 12 ahead of 11 with the higher evolved grade (633 against 508) and
  // the larger gain (125 against 47). Holding 11 already rules it out. In the last case a total of
  // 0 counts as met without any progress, while a count of 5 without a total does not.
  const std::pair<DynValue, std::vector<i64>> kCases[] = {
      {DynObject{}, {12, 11}},
      {R"({"card_id": 2})"_json, {}},
      {R"({"talent_level": 4})"_json, {11}},
      {R"({"disable_skill_id_array": [1]})"_json, {12}},
      {R"({"skill_array": [{"skill_id": 1}, {"skill_id": 11}]})"_json, {}},
      {R"({"skill_upgrade_info_array": [{"condition_id": 2, "total_count": 0},
                                        {"condition_id": 3, "current_count": 5}]})"_json,
       {11}}};
  for (const auto& [change, expected] : kCases) {
    DynValue changed = trainee;
    changed.ensure_object().update(change.members());
    std::vector<i64> ids;
    for (const ReadyEvolution& ready : evolution_check(catalogue, changed))
      ids.push_back(ready.evolved_skill_id);
    EXPECT_EQ(ids, expected) << py_repr(change);
  }
}

using EvolutionRefusal = RunnerTest;

TEST_F(EvolutionRefusal, OnlyTheSecondCountedOneOutlastsItsCareer) {
  // The uncounted refusal comes first and leaves the total alone, so the third call is the second
  // counted one.
  for (const bool counted : {false, true, true})
    evolution_refusal_note(runner, 78, {11}, "205", counted);
  using testing::HasSubstr;
  EXPECT_THAT(status_rows(), testing::ElementsAre(
                                 HasSubstr("off for this career"), HasSubstr("off for this career"),
                                 HasSubstr("off for this run (a second refusal)")));
  EXPECT_EQ(runner.evolution_refusals, kEvolutionRefusalsTolerated);
}

}  // namespace
}  // namespace velmor::career
