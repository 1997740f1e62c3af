/*
 * Checks which veteran ids a loop has to keep. loop_keep_ids starts from the saved JSON and its
 * mode, while loop_keep_set works on a parsed cast and joins the best veteran of each lineage, the
 * latest generations of each slot and the ancestors of the coming step. The ids come out in
 * ascending order, without the zeros that stand for no veteran.
 */
#include "roster/looping/loop_keep.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// An own veteran of `card` whose parents are of the cards given (0: none known).
DynValue veteran(i64 id, i64 card, i64 parent_1 = 0, i64 parent_2 = 0, i64 rank_score = 0) {
  DynObject tree;
  // A parent of 0 leaves its key out, so the tree has no such parent instead of one with card 0.
  if (parent_1) tree.set("p1", DynObject{{"card_id", parent_1}});
  if (parent_2) tree.set("p2", DynObject{{"card_id", parent_2}});
  return DynObject{{"instance_id", id},
                   {"card_id", card},
                   {"rank_score", rank_score},
                   {"tree", std::move(tree)}};
}

std::vector<i64> keep_ids(std::string_view looping, const DynArray& veterans = {},
                          const std::set<i64>& named = {}, bool relations_loaded = false) {
  const DynValue value = json_loads_value(looping);
  return loop_keep_ids(&value, veterans, named, relations_loaded);
}

TEST(LoopKeepIds, KeepNothingOutsideAPoolLoop) {
  EXPECT_THAT(loop_keep_ids(nullptr, {}, {}, true), IsEmpty());
  EXPECT_THAT(keep_ids("null"), IsEmpty());
  // The recorded 5 is ignored because the mode is not "cast".
  EXPECT_THAT(keep_ids(R"({"mode": "latest", "cast": {"state": {"record": [[5]]}}})"), IsEmpty());
}

TEST(LoopKeepIds, WithoutMembersKeepWhatTheLoopBredAndItsNextParents) {
  EXPECT_THAT(keep_ids(R"({"mode": "cast", "cast": {}})"), IsEmpty());
  EXPECT_THAT(keep_ids(R"({"mode": "cast", "cast": {"state": {"record": [[0, 12], [7]],
                          "pending": {"parents": [5, 0]}}}})"),
              ElementsAre(5, 7, 12));
}

TEST(LoopKeepSet, KeepsTheBestOfEachLineageOfTheCast) {
  LoopCast cast;
  cast.settings.members = {1001, 1002};
  const DynArray veterans{
      veteran(1, 100101, 100201, 100301),
      veteran(2, 100102, 100301, 100201),  // one lineage
      veteran(3, 100101, 100201),          // (1001, 0, 1002)
      veteran(4, 100401),                  // not in the cast
      DynObject{{"instance_id", 5}, {"card_id", 100201}, {"_is_guest", true}},
  };
  // 1 and 2 have parents of the same characters in swapped order. Their scores tie at 0, so the
  // higher id stays. Guest 5 is passed over although 1002 is in the cast.
  EXPECT_THAT(loop_keep_set(cast, veterans), ElementsAre(2, 3));
  // An empty member list lifts the cast filter, which lets 4 in.
  cast.settings.members.clear();
  EXPECT_THAT(loop_keep_set(cast, veterans), ElementsAre(2, 3, 4));
}

TEST(LoopKeepSet, KeepsTheLastGenerationsOfEachSlotAndTheComingParents) {
  LoopCast cast;
  cast.settings.members = {1001};
  cast.settings.size = 3;
  // keep_generations is 2 by default, so 13 and 14 stay and 11 drops out.
  cast.state.record = {{11, 0, 13, 14}};
  cast.state.next_step = 12;
  // Slot 0 at generation 4 is step 12; its parents are steps 11 and 10 of slots 2 and 1, which
  // have no veterans, and the grandparents are further back still.
  EXPECT_THAT(loop_keep_set(cast, {}), ElementsAre(13, 14));
}

TEST(LoopKeepIds, LeaveOutRecordedVeteransThatTheLoopNoLongerNeeds) {
  // Size defaults to 4, so step 8 falls to slot 0. Its grandparents reach back to steps 5 and 4,
  // which are 32 and 22, and the last generation of each slot adds 23 and 32.
  constexpr std::string_view kLooping = R"({"mode": "cast", "cast": {"members": [1001, 1002],
      "keep_generations": 1, "state": {"next_step": 8, "record": [[21, 22, 23], [31, 32]]}}})";
  // 25 and 41 are the newer of their lineages.
  const DynArray veterans{veteran(21, 100101), veteran(25, 100101), veteran(40, 100201),
                          veteran(41, 100201)};
  EXPECT_THAT(keep_ids(kLooping, veterans, {40}, true), ElementsAre(22, 23, 25, 32, 41));
  // Without loaded relations, the recorded ids and the named 40 are kept as well, even where their
  // lineage has a newer veteran.
  const auto without = keep_ids(kLooping, veterans, {40}, false);
  EXPECT_THAT(without, testing::IsSupersetOf({21, 22, 23, 31, 32, 40}));
}

}  // namespace
}  // namespace velmor::roster
