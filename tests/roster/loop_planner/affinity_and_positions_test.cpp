/*
 * Tests the arithmetic under the loop planner: relation points and shared wins in a family tree,
 * which earlier careers become the forebears of a given one, which veterans are kept, and how full
 * the target skills are. Positions turn a career number into members and generations, a tree is
 * filled from those, and the affinity functions score the tree. The small relation table at the
 * top is shared by the affinity and weakest-link cases, so their sums can be worked out by hand.
 */
#include "roster/loop_planner/career_affinity.h"
#include "roster/loop_planner/loop_positions.h"
#include "roster/loop_planner/next_career_figures.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Characters 1 to 4 share group 10 (5 points); 1 and 2 also group 20 (30 points); 9 has no data.
RelationTables sample_tables() {
  return RelationTables({{1, {10, 20}}, {2, {10, 20}}, {3, {10}}, {4, {10}}}, {{10, 5}, {20, 30}},
                        {500, 501});
}

Forebear member(i64 chara, std::vector<i64> saddles = {}) { return {std::move(saddles), chara}; }

TEST(CareerAffinity, CountsRelationsOfPairsAndTriplesAndSharedG1Wins) {
  const RelationTables tables = sample_tables();
  EXPECT_EQ(relation_points(tables, {1, 2}), 35);
  // A group counts only when all the characters named are in it, so adding 3 removes the 30 points
  // of group 20. A single character gets the sum of her own groups.
  EXPECT_EQ(relation_points(tables, {1, 2, 3}), 5);
  EXPECT_EQ(relation_points(tables, {1, 9}), 0);
  EXPECT_EQ(relation_points(tables, {1}), 35);
  const std::vector<i64> a{500, 500, 501, 7};
  const std::vector<i64> b{500, 7};
  // Win 500 counts once although it is listed twice, and 7 is no G1 win in these tables.
  EXPECT_EQ(shared_g1_wins(tables, a, b), 1);

  CareerTree tree{.trainee = 1};
  EXPECT_EQ(career_affinity(tables, tree), 0);
  EXPECT_EQ(career_affinity_sides(tables, tree), (AffinitySides{}));

  tree.slots[kParent2] = member(2, {500});
  tree.slots[kGrandparent3] = member(1, {500});
  tree.slots[kGrandparent4] = member(3);
  // (1,2) 35; grandparent 1 is herself, so only her shared win counts: 3; (1,2,3) 5.
  EXPECT_EQ(career_affinity(tables, tree), 43);
  // The entry of the second parent holds her whole side, 35 + 3 + 5 = 43, while the last two
  // entries repeat the share of each grandparent.
  EXPECT_EQ(career_affinity_sides(tables, tree), (AffinitySides{0, 43, 0, 0, 3, 5}));
  // The pair gives the parent's index and then which of her two parents it is, both counted from
  // 0.
  EXPECT_THAT(self_grandparent_slots(tree), ElementsAre(std::pair{1, 0}));

  tree.slots[kParent1] = member(3, {500});
  // The link between the parents, (2,3) 5 and a shared win 3, counts on both sides.
  const AffinitySides sides = career_affinity_sides(tables, tree);
  // The first side is (1,3) with 5 plus the link of 8. Adding the sides therefore counts the link
  // twice: 13 + 51 = 64, against a total affinity of 56.
  EXPECT_EQ(sides[kParent1], 8 + 5);
  EXPECT_EQ(sides[kParent1] + sides[kParent2], career_affinity(tables, tree) + 8);
}

TEST(LoopPositions, FollowTheCareerNumber) {
  // Empty places are skipped and the trainee is put last, so a short list shows that early careers
  // lack forebears.
  const auto pairs = [](const CareerPositions& positions) {
    std::vector<std::pair<u64, u64>> found;
    for (const auto& position : positions.forebears) {
      if (position) found.emplace_back(position->member, position->generation);
    }
    found.emplace_back(positions.trainee.member, positions.trainee.generation);
    return found;
  };
  using P = std::pair<u64, u64>;
  // Careers count from 0, so career 7 of a loop of 4 is member 7 % 4 = 3 in generation 7 / 4 = 1.
  // Her parents are careers 6 and 5, and their parents are 5 and 4, then 4 and 3.
  EXPECT_THAT(pairs(loop_career_positions(4, 7)),
              ElementsAre(P{2, 1}, P{1, 1}, P{1, 1}, P{0, 1}, P{0, 1}, P{3, 0}, P{3, 1}));
  EXPECT_THAT(pairs(loop_career_positions(3, 1)), ElementsAre(P{0, 0}, P{1, 0}));
  EXPECT_THAT(pairs(loop_career_positions(3, 2)), ElementsAre(P{1, 0}, P{0, 0}, P{0, 0}, P{2, 0}));
  // With one member the generation equals the career number.
  EXPECT_THAT(pairs(loop_career_positions(1, 5)),
              ElementsAre(P{0, 4}, P{0, 3}, P{0, 3}, P{0, 2}, P{0, 2}, P{0, 1}, P{0, 5}));
  EXPECT_THAT(pairs(loop_career_positions(3, 0)), ElementsAre(P{0, 0}));
}

TEST(LoopPositions, KeepTheNewestAndWhatTheNextCareersNeed) {
  EXPECT_THAT(loop_kept_veterans({{11, 0, 13}, {21, 22}}, 4, 1), ElementsAre(11, 13, 21, 22));
  // With both numbers at 0 the newest veteran still stays; an id of 0, as in the case above, is
  // dropped.
  EXPECT_THAT(loop_kept_veterans({{11, 12, 13}}, 0, 0), ElementsAre(13));
  EXPECT_THAT(loop_kept_veterans({}, 3, 2), IsEmpty());
  // Ids of 0 or less go and duplicates stay. The extra id is added only when the switch is on and
  // the list does not hold it yet.
  EXPECT_THAT(keep_ids_with_ace(true, 9, {5, 0, -3, 5}), ElementsAre(5, 5, 9));
  EXPECT_THAT(keep_ids_with_ace(true, 5, {5, 0, -3, 5}), ElementsAre(5, 5));
  EXPECT_THAT(keep_ids_with_ace(false, 9, {5, 0, -3, 5}), ElementsAre(5, 5));
}

TEST(LoopPositions, ALoopOfThreeHasHerAsHerOwnGrandparent) {
  const std::vector<i64> members{1, 2, 3};
  // Career 6 has careers 5 and 4 as parents, and career 3, which is member 0 again, is a parent of
  // both. That is why she fills two grandparent places.
  const CareerTree tree = loop_career_tree(members, loop_career_positions(3, 6));
  EXPECT_EQ(tree.trainee, 1);
  EXPECT_EQ(tree.slots[kParent1]->chara, 3);
  EXPECT_EQ(tree.slots[kParent2]->chara, 2);
  EXPECT_EQ(self_grandparent_slots(tree).size(), 2u);
  // A member of 0 is an open place, so the slot stays empty instead of holding a character 0.
  EXPECT_FALSE(loop_career_tree({1, 0, 3}, loop_career_positions(3, 2)).slots[kParent1]);
}

LineageRecord sparked(i64 id, i64 chara, std::vector<std::string> own,
                      std::vector<std::string> first = {}, std::vector<std::string> second = {}) {
  const auto sparks = [](const std::vector<std::string>& keys) {
    std::vector<LoopSpark> list;
    for (const auto& key : keys) list.push_back({key, 1});
    return list;
  };
  return {.chara = chara,
          .sparks = sparks(own),
          .parent_1_sparks = sparks(first),
          .parent_2_sparks = sparks(second),
          .id = id};
}

TEST(NextCareerFigures, SaturationRowsCountListsAndNameTheFocus) {
  const LineageRecord a = sparked(1, 2, {"skill:A"}, {"skill:A"}, {"skill:A", "skill:B"});
  const LineageRecord b = sparked(2, 3, {"skill:B"});
  const std::vector<std::string> targets{"skill:A", "skill:B"};
  const auto sides = target_spark_sides(targets, a, b);
  const Saturation saturation = saturation_rows(targets, sides);
  // One veteran carries A herself and through both parents, which fills her side with 3 of 3. The
  // chances fit 20, 25 and 40 percent, each raised by a tenth per spark held: 20 * 1.1^3 is 26.6,
  // shown as 27.
  EXPECT_EQ(saturation.rows[0], R"({"name": "A", "sides": [3, 0], "have": 3, "of": 6, "focus": true,
      "done": false, "chance": {"white": 27, "double": 33, "gold": 53}})"_json);
  EXPECT_EQ(saturation.rows[1]["chance"], R"({"white": 24, "double": 30, "gold": 48})"_json);
  EXPECT_EQ(saturation.focus,
            "Focus: A (3/6) - the loop finishes it to 6/6 before the next skill.");

  // The focus is the first target in list order that is not full, so B is named and C is not.
  EXPECT_EQ(saturation_focus_line({"A", "B", "C"}, {{3, 3}, {2, 2}, {1, 1}}), "A 6/6 - next: B");
  EXPECT_EQ(
      saturation_focus_line({"A"}, {{3, 3}}),
      "Every target skill is 6/6 - add the next skill to your list to keep the loop growing.");
  EXPECT_EQ(saturation_focus_line({}, {}), "");
  EXPECT_EQ(saturation_rows({"skill:A"}, {{3, 3}}).rows[0]["chance"],
            R"({"white": 35, "double": 44, "gold": 71})"_json);
}

TEST(NextCareerFigures, AllSkillsTogetherHaveNoFocusAndOneTotal) {
  const Saturation together = skills_all_saturation({"skill:A", "skill:B"}, {{3, 3}, {1, 0}});
  EXPECT_EQ(together.focus, "All 2 skills together: 7 of 12 in the family.");
  EXPECT_EQ(together.rows[1]["focus"], false);
  EXPECT_EQ(skills_all_saturation({"skill:A"}, {{2, 2}}).focus,
            "All 1 skill together: 4 of 6 in the family.");
  // Targets without a pair of sides add nothing to either number, so the text names two skills but
  // a total of 6.
  EXPECT_EQ(skills_all_saturation({"skill:A", "skill:B"}, {{3, 3}}).focus,
            "All 2 skills together: 6 of 6 in the family.");
  EXPECT_EQ(skills_all_saturation({}, {}).focus, "");
}

TEST(NextCareerFigures, TheWeakestLinkIsTheLowestPresentPosition) {
  const RelationTables tables = sample_tables();
  CareerTree tree{.trainee = 1};
  tree.slots[kParent1] = member(3);
  tree.slots[kParent2] = member(4);
  // Both parents score 5, and on a tie the earlier position wins.
  EXPECT_EQ(weakest_link(tree, tables)->position, 0u);
  tree.slots[kGrandparent2] = member(9);
  tree.slots[kGrandparent1] = member(2);
  const auto weakest = weakest_link(tree, tables);
  // Character 9 has no relation data and scores 0, below the others, so the second grandparent
  // becomes the weakest although the parents come first.
  EXPECT_EQ(weakest->position, 3u);
  EXPECT_EQ(weakest->points, 0);
  EXPECT_FALSE(weakest_link(CareerTree{}, tables));
}

}  // namespace
}  // namespace velmor::roster
