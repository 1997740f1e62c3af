/*
 * Checks which veterans a release plan would free from the box and why it keeps the others. A Box
 * supplies nine veterans and the settings; plan() passes them on with the ids that the loop
 * trained, and the helpers reduce the result to ids and reason words. Only trained ids are
 * considered, so a veteran outside that list appears in neither result. The plan is worked out
 * even when it is not enabled, which is what makes a dry run possible. Tests change the box first
 * and plan afterwards, as each call reads its current contents.
 */
#include "roster/succession/box_release_plan.h"
#include "roster/support/sample_veterans.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Each veteran of its own card, so that none is kept as the only one of her kind by default.
DynValue veteran(i64 id, i64 rank_score, DynObject extra = {}) {
  DynObject record{{"instance_id", id},
                   {"name", fmt::format("V{}", id)},
                   {"card_id", 100101},
                   {"rank_score", rank_score}};
  // Applied last, so a test can replace the defaults as well as add fields.
  record.update(extra);
  return record;
}

std::vector<i64> removal_ids(const BoxReleasePlan& plan) {
  std::vector<i64> ids;
  for (const auto& entry : plan.removals) ids.push_back(entry.id);
  return ids;
}

// The views may outlive the plan, which is often a temporary here; the words come from the reason,
// not from the plan's own storage.
std::vector<std::pair<i64, std::string_view>> kept_reasons(const BoxReleasePlan& plan) {
  std::vector<std::pair<i64, std::string_view>> kept;
  for (const auto& entry : plan.kept) kept.emplace_back(entry.id, box_keep_word(entry.reason));
  return kept;
}

// Four newest own veterans that are not the loop's, and loop veterans 1 to 5 below them.
struct Box {
  BoxSettings settings;
  DynArray veterans;

  Box() {
    for (i64 id = 1; id <= 5; ++id) veterans.push_back(veteran(id, 5000 + id * 1000));
    for (i64 id = 101; id <= 104; ++id) veterans.push_back(veteran(id, 12000));
  }
  BoxReleasePlan plan(std::optional<u64> cap, std::vector<i64> trained = {1, 2, 3, 4, 5},
                      std::vector<i64> next_parents = {}) const {
    return box_release_plan({.cap = cap,
                             .veterans = veterans,
                             .box = settings,
                             .trained_ids = std::move(trained),
                             .next_parents = std::move(next_parents)});
  }
};

TEST(BoxReleasePlan, FreesTheWeakestLoopVeteransWithinTheCap) {
  const Box box;
  const BoxReleasePlan capped = box.plan(2);
  EXPECT_THAT(removal_ids(capped), ElementsAre(1, 2));
  // The cap of 2 is used up by the two weakest, and the other three are reported as kept because
  // of it.
  EXPECT_THAT(kept_reasons(capped), ElementsAre(std::pair{5, "over-cap"}, std::pair{4, "over-cap"},
                                                std::pair{3, "over-cap"}));
  EXPECT_FALSE(capped.error);
  EXPECT_EQ(capped.box_size, 9u);
  EXPECT_FALSE(capped.enabled);

  // No cap means no limit, whereas a cap of 0 frees nobody.
  EXPECT_THAT(removal_ids(box.plan(std::nullopt)), ElementsAre(1, 2, 3, 4, 5));
  EXPECT_THAT(removal_ids(box.plan(0)), IsEmpty());
}

TEST(BoxReleasePlan, IsEnabledOnlyWhenArmedFromADryRun) {
  Box box;
  box.settings.free_loop_veterans = true;
  EXPECT_FALSE(box.plan(1).enabled);
  // A digest of blanks counts as none, so the switch alone does not enable the plan.
  box.settings.armed_digest = "  ";
  EXPECT_FALSE(box.plan(1).enabled);
  box.settings.armed_digest = "cbf29ce484222325";
  EXPECT_TRUE(box.plan(1).enabled);
}

TEST(BoxReleasePlan, TheFirstRuleThatHoldsKeepsAVeteran) {
  Box box;
  box.veterans[0] = veteran(1, 6000, {{"is_locked", 1}});
  box.veterans[1] = veteran(2, 7000, {{"is_saved", true}});
  box.veterans.push_back(veteran(6, 0));
  // Veteran 1 is locked and also a next parent, and the latter is the reason given. Kept veterans
  // are listed by descending id, not by rank: 6 comes first with a score of 0. The missing 77 is
  // reported once although it was passed twice.
  const BoxReleasePlan plan = box.plan(std::nullopt, {1, 2, 3, 6, 77, 77}, {1});
  EXPECT_THAT(kept_reasons(plan),
              ElementsAre(std::pair{6, "rank-unknown"}, std::pair{2, "favourited"},
                          std::pair{1, "next-parent"}));
  EXPECT_THAT(removal_ids(plan), ElementsAre(3));
  EXPECT_THAT(plan.not_in_box, ElementsAre(77));
}

TEST(BoxReleasePlan, KeepsTheNewestFourWhateverKeepLatestSays) {
  Box box;
  // With just one newest kept, 104 would take the place and 101 could go. It stays because the
  // lower limit is four: 101 to 104.
  box.settings.keep_latest = 1;
  const BoxReleasePlan plan = box.plan(std::nullopt, {1, 2, 3, 4, 5, 101});
  EXPECT_THAT(kept_reasons(plan), ElementsAre(std::pair{101, "latest"}));
}

TEST(BoxReleasePlan, TheBestHolderOfAThreeStarSparkStays) {
  Box box;
  // Both veterans carry the same spark, so only the better one, at 7000, has to stay for it.
  const DynValue tree = own_sparks({spark("Corner", "skill", 3)});
  box.veterans[0] = veteran(1, 6000, {{"tree", tree}});
  box.veterans[1] = veteran(2, 7000, {{"tree", tree}});
  const BoxReleasePlan plan = box.plan(std::nullopt, {1, 2});
  EXPECT_THAT(removal_ids(plan), ElementsAre(1));
  EXPECT_THAT(kept_reasons(plan), ElementsAre(std::pair{2, "three-star-keeper"}));
}

TEST(BoxReleasePlan, GuestsAndIdlessRecordsAreNeverFreed) {
  Box box;
  box.veterans.push_back(veteran(7, 6000, {{"_is_guest", true}}));
  box.veterans.push_back(DynObject{{"name", "no id"}, {"rank_score", 6000}});
  box.veterans.push_back(veteran(8, 6000, {{"_is_guest", 0}}));
  const BoxReleasePlan plan = box.plan(std::nullopt, {7, 8});
  // Nine from the fixture, the record without an id and veteran 8; the guest is not counted. A
  // guest flag of 0 makes 8 an ordinary veteran.
  EXPECT_EQ(plan.box_size, 11u);
  EXPECT_THAT(plan.not_in_box, ElementsAre(7));
  EXPECT_THAT(removal_ids(plan), ElementsAre(8));
}

TEST(BoxReleasePlan, AParentStaysForWhomShePassesOnAndGoesWithHerLoopChild) {
  Box box;
  box.veterans.push_back(veteran(200, 12000, {{"succession_parent_ids", DynArray{3}}}));
  EXPECT_THAT(kept_reasons(box.plan(std::nullopt, {3})),
              ElementsAre(std::pair{3, "parent-of-non-loop"}));
  // Once 200 is a loop veteran too, she no longer protects her parent: 3 is freed, although 200
  // herself stays as one of the newest.
  EXPECT_THAT(kept_reasons(box.plan(std::nullopt, {3, 200})),
              ElementsAre(std::pair{200, "latest"}));
  // back() is still veteran 200 here, so this has to come before the next one is added.
  box.veterans.back().set("is_saved", 1);
  EXPECT_THAT(kept_reasons(box.plan(std::nullopt, {3})),
              ElementsAre(std::pair{3, "parent-of-kept"}));

  // A tree that is not an object makes the whole plan fail: the error is set and nobody is freed,
  // not even those whose records are sound.
  box.veterans.push_back(veteran(9, 6000, {{"tree", 5}}));
  const BoxReleasePlan broken = box.plan(std::nullopt);
  EXPECT_TRUE(broken.error);
  EXPECT_THAT(broken.removals, IsEmpty());
}

TEST(BoxReleasePlan, EveryReasonHasAWordAndAText) {
  EXPECT_EQ(box_keep_word(BoxKeepReason::OverCap), "over-cap");
  EXPECT_EQ(box_keep_text(BoxKeepReason::KeepList), "kept by Looping (fixed veteran or farm hit)");
  EXPECT_EQ(box_keep_text(BoxKeepReason::TopQuartile), "one of your best (top quarter by rank)");
}

}  // namespace
}  // namespace velmor::roster
