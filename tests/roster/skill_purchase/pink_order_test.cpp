/*
 * Checks the order in which evolved skills are tried, using small candidates that differ only in
 * what the order looks at.
 */
#include "roster/skill_purchase/pink_candidates.h"

#include "support/support.h"

namespace velmor::roster {
namespace {

PinkCandidate candidate(i64 evolved, bool met, i64 gain, i64 cost) {
  return {.evolved_skill_id = evolved, .gain = gain, .conditions_met = met, .cost = cost};
}

std::vector<i64> order_of(std::vector<PinkCandidate> candidates) {
  sort_pink_candidates(candidates);
  std::vector<i64> ids;
  for (const PinkCandidate& sorted : candidates) ids.push_back(sorted.evolved_skill_id);
  return ids;
}

// Each pair puts the winner second, so leaving the input as it is would fail. The first winner has
// the lower gain and the higher price, which shows that met conditions outrank both.
TEST(PinkOrder, TheSureFirstThenTheGreatestGainTheCheapestAndTheLowestId) {
  EXPECT_THAT(order_of({candidate(1, false, 900, 10), candidate(2, true, 100, 300)}),
              testing::ElementsAre(2, 1));
  EXPECT_THAT(order_of({candidate(1, true, 100, 200), candidate(2, true, 300, 400)}),
              testing::ElementsAre(2, 1));
  EXPECT_THAT(order_of({candidate(1, true, 300, 200), candidate(2, true, 300, 100)}),
              testing::ElementsAre(2, 1));
  EXPECT_THAT(order_of({candidate(9, true, 300, 100), candidate(4, true, 300, 100)}),
              testing::ElementsAre(4, 9));
  EXPECT_THAT(order_of({}), testing::IsEmpty());
}

// The two agree in everything that is compared, so the sort must be stable. Skill 20 stands before
// 10, so a hidden comparison by skill id would show.
TEST(PinkOrder, EqualCandidatesKeepTheChoosersOrder) {
  std::vector<PinkCandidate> candidates{candidate(5, true, 300, 100), candidate(5, true, 300, 100)};
  candidates[0].entry.skill_id = 20;
  candidates[1].entry.skill_id = 10;
  sort_pink_candidates(candidates);
  EXPECT_EQ(candidates[0].entry.skill_id, 20);
}

}  // namespace
}  // namespace velmor::roster
