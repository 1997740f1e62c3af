/*
 * Tests the rules that decide which veterans a cleanup may delete. The rank scores of a box give
 * statistics that feed both the score of a single veteran and the cutoff for weak ones. Keep rules
 * label the veterans that must stay, and the plan takes the weakest of the rest, up to the wanted
 * number. The ids that saved selections and requests still use are gathered separately.
 */
#include "roster/support/sample_veterans.h"
#include "roster/veterans/cleanup_plan.h"
#include "roster/veterans/veteran_evaluation.h"
#include "roster/veterans/veterans_in_use.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using enum KeepReason;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

DynArray box_of(std::initializer_list<i64> rank_scores) {
  DynArray box;
  for (const i64 score : rank_scores) box.push_back(sample_veteran(std::ssize(box) + 1, score));
  return box;
}

TEST(RankScoreStats, TheThresholdIsTheUpperQuartileButNeverBelowA) {
  // The 0 is left out, which leaves 8000, 10000, 12000 and 15000. The upper quartile lies a
  // quarter of the way from 12000 to 15000, at 12750. For 12000, two scores are lower and its own
  // counts half: 2.5 / 4 = 0.625.
  const RankScoreStats stats = rank_score_stats(box_of({15000, 8000, 0, 12000, 10000}));
  EXPECT_EQ(stats.threshold, 12750);
  EXPECT_EQ(stats.mean, 11250);
  EXPECT_EQ(rank_percentile(12000, stats.scores), 0.625);
  EXPECT_TRUE(rank_meets_threshold(sample_veteran(1, 12750), stats));
  EXPECT_FALSE(rank_meets_threshold(sample_veteran(1, 12749), stats));
  // The quartile here would be 5250, so the floor of 10000 takes over. In the next box the 0
  // leaves three scores, too few for valid statistics.
  EXPECT_EQ(rank_score_stats(box_of({3000, 4000, 5000, 6000})).threshold, 10000);
  EXPECT_FALSE(rank_score_stats(box_of({5000, 0, 7000, 9000})).valid());
}

TEST(VeteranEvaluation, WeighsRankAndSparks) {
  const DynObject best{{"tree", own_sparks({spark("Speed", "stat", 3), spark("Turf", "aptitude", 3),
                                            spark("Flare", "unique", 3), spark("A", "skill", 3),
                                            spark("B", "skill", 3), spark("Cup", "race", 15)})}};
  // Rank and sparks give 50 points each at their best here. The fourth row gets 40 in spite of its
  // sparks, because a known score under 10000 is a hard verdict, while a score of 0 counts as not
  // loaded and is not.
  const std::tuple<DynValue, i64, std::string_view, bool> cases[] = {
      {sample_veteran(1, 17500), 50, "solid parent", false},
      {sample_veteran(1, 17500, best), 100, "solid parent", false},
      {sample_veteran(1, 0, best), 50, "rank didn't load - kept", false},
      {sample_veteran(1, 9999, best), 40, "rank below A", true},
      {sample_veteran(1, 10000), 16, "low rank · thin skills/lineage", false},
      {sample_veteran(1, 12000), 25, "thin skills/lineage · weak sparks", false}};
  for (const auto& [veteran, score, reason, hard] : cases) {
    const VeteranEvaluation verdict = veteran_evaluate(veteran, {});
    EXPECT_EQ(std::tie(verdict.score, verdict.reason, verdict.hard), std::tie(score, reason, hard));
  }
  // 0.6 of a half for the rank itself, and 0.4 of its percentile.
  const RankScoreStats stats = rank_score_stats(box_of({8000, 10000, 12000, 15000}));
  // The rank alone gave 25 above: 0.6 * 25 = 15, plus 0.4 * 0.625 * 50 = 12.5, comes to about 27.5
  // and is rounded to 28.
  EXPECT_EQ(veteran_evaluate(sample_veteran(1, 12000), stats).score, 28);
}

TEST(KeepRules, TheFirstRuleThatHoldsGivesTheLabel) {
  const DynValue speed = own_sparks({spark("Speed", "stat", 3)});
  const DynValue guts = own_sparks({spark("Guts", "stat", 3)});
  const DynArray box{
      sample_veteran(1, 100, {{"is_saved", true}, {"is_locked", true}}),
      sample_veteran(2, 100, {{"is_locked", 1}, {"tree", speed}}),
      sample_veteran(3, 100, {{"on_team", true}}),
      sample_veteran(4, 100),
      sample_veteran(5, 100),
      sample_veteran(6, 100, {{"card_id", "100201"}}),
      sample_veteran(7, 100, {{"tree", guts}, {"succession_parent_ids", DynArray{2, "5"}}}),
      sample_veteran(8, 100, {{"tree", speed}}),
      sample_veteran(9, 100, {{"tree", guts}})};
  // Veteran 1 is locked too, but Favorited comes first; 2 is also a parent but shows Locked. Since
  // 2 stays anyway and has the Speed spark, 8 is free. Guts is held by 7 and 9, neither kept for
  // another reason, so one of them, 9, must stay.
  EXPECT_EQ(veteran_flags_eval(box, {4}), (VeteranFlags{{1, Favorited},
                                                        {2, Locked},
                                                        {3, OnTeam},
                                                        {4, CareerSelected},
                                                        {5, UsedAsParent},
                                                        {6, OnlyOfKind},
                                                        {9, ThreeStar}}));
}

TEST(KeepRules, TheRelaxedRuleFreesOnlyParentsThatNobodyNeeds) {
  const auto child_of = [](i64 id, DynArray parents, bool locked = false) {
    return sample_veteran(id, 100, {{"succession_parent_ids", parents}, {"is_locked", locked}});
  };
  const DynArray box{child_of(1, {2}, true),
                     child_of(2, {3}),
                     child_of(3, {4}),
                     child_of(4, {5, 6}),
                     sample_veteran(5, 100, {{"card_id", "100201"}}),
                     sample_veteran(6, 100, {{"tree", own_sparks({spark("Wit", "stat", 3)})}})};
  // 1 is locked, so its parent 2 and grandparent 3 stay, while 4 is further away and becomes free.
  // 5 is the last of its card, so it is not freed and keeps its parent label; 6 stays for its
  // spark.
  EXPECT_EQ(
      veteran_keep_list(box, {}, ParentRule::Relaxed),
      (VeteranFlags{
          {1, Locked}, {2, UsedAsParent}, {3, UsedAsParent}, {5, UsedAsParent}, {6, ThreeStar}}));
  EXPECT_EQ(veteran_keep_counts(box, {}).strict, 6);
  EXPECT_EQ(parent_rule_of(" Strict "), ParentRule::Strict);

  LoggedLines log;
  EXPECT_THAT(veteran_cleanup_plan(box, {.want = 5}, log.sink), IsEmpty());
  EXPECT_THAT(veteran_cleanup_plan(box, {.want = 5, .allow_relaxed = true}, log.sink),
              ElementsAre(4));
  EXPECT_THAT(log.lines, ElementsAre(HasSubstr("weakest 1 veteran(s) in the box, 1 of them used")));
}

TEST(CleanupPlan, TakesTheWeakestAndPrefersThisSessionsVeterans) {
  const DynArray box = box_of({9000, 7000, 9000, 8000, 0, 20000});
  // 5 has no loaded score and 6 is above the threshold, so four remain although 9 are wanted.
  // Equal scores go in order of id.
  EXPECT_THAT(veteran_cull_pick(box, 9, {}).ids, ElementsAre(2, 4, 1, 3));
  EXPECT_THAT(veteran_cull_pick(box, -1, {}).ids, IsEmpty());

  LoggedLines log;
  // 6 is too strong to go, and the plan stops at two instead of topping up with older veterans.
  // The box as a whole is used below, where the session offers nothing.
  EXPECT_THAT(veteran_cleanup_plan(box, {.want = 3, .new_trainee_ids = {1, 4, 6}}, log.sink),
              ElementsAre(4, 1));
  EXPECT_THAT(log.lines, IsEmpty());
  EXPECT_THAT(veteran_cleanup_plan(box, {.want = 1, .new_trainee_ids = {6}}, log.sink),
              ElementsAre(2));
  EXPECT_THAT(log.lines, ElementsAre(HasSubstr("Nothing trained this session is safe to delete")));
}

TEST(VeteransInUse, GathersEverySavedChoiceButNoBorrowedParent) {
  const DynValue selection =
      R"({"veterans": [{"instance_id": 5}, {"instance_id": 6, "is_rental": true},
                                              {"instance_id": 7, "viewer_id": 123}]})"_json;
  const DynValue settings = R"({"selection": {"veterans": [{"instance_id": "8"}]},
      "last_run_request": {"parent_id_1": 9, "parent_id_2": "abc", "backup_parent_id": 10},
      "last_dailies_request": {"trained_chara_id": 3}})"_json;
  // 6 is a rental and 7 names a viewer, so both count as borrowed and are left out. Ids given as
  // text are read as numbers, and "abc" is ignored.
  EXPECT_THAT(protected_veteran_ids(selection, settings, DynArray{"12"}),
              ElementsAre(3, 5, 8, 9, 10, 12));
  EXPECT_THAT(protected_veteran_ids({}, {}, {}), IsEmpty());
  // A wrong shape throws, because an empty answer would leave veterans in use unprotected.
  EXPECT_THROW(protected_veteran_ids(R"({"veterans": 4})"_json, {}, {}), Error);
}

}  // namespace
}  // namespace velmor::roster
