/*
 * Checks the one-line log text that tells which parents a pool loop run takes and why. A single
 * pick is refilled in place for three shapes of parents: two own veterans, an own one with a
 * borrowed one, and no pair.
 */
#include "roster/looping/pool_pick_line.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

TEST(PoolLoopPickLine, NamesThePairOrTheOwnParentAndEndsWithOneFullStop) {
  const std::vector<VeteranCard> veterans{{12, 100201}, {9, 100301}};
  SuccessionPick pick{.parents = OwnPair{12, 9}, .reason = "pool step 3, affinity 142 ○"};
  EXPECT_EQ(pool_loop_pick_line("Alpha", 100101, pick, veterans),
            "[LOOP] Pool loop - Alpha (card 100101): parents #12 (card 100201) + #9 (card "
            "100301) - pool step 3, affinity 142 ○.");

  // Veteran 7 is not in the list, so its card prints as 0. The reason below already ends in a full
  // stop, so no second one is added.
  pick.parents = OwnAndBorrowed{.own = 7};
  pick.reason = "the anchor is borrowed.";
  EXPECT_EQ(pool_loop_pick_line("Alpha", 100101, pick, veterans),
            "[LOOP] Pool loop - Alpha (card 100101): parents #7 (card 0) + borrowed - the anchor "
            "is borrowed.");

  pick.parents = SetupParents{};
  pick.reason = "no pair fits";
  pick.skipped = {"#12 refused", "#9 refused"};
  EXPECT_EQ(pool_loop_pick_line("Alpha", 100101, pick, veterans),
            "[LOOP] Pool loop - Alpha (card 100101): no pair fits; skipped #12 refused, #9 "
            "refused.");
}

}  // namespace
}  // namespace velmor::roster
