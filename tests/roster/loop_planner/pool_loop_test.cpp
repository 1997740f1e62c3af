/*
 * Tests the pool loop from its parts up to a full step: scoring pairs of veterans, picking parents
 * for a career, building the skill ladder, choosing who trains next and searching for the best
 * cast. A step scores the pairs first, then asks a callback whether each may start, and takes the
 * first that passes or falls back to other parents. The ladder works out who still lacks a skill,
 * and the choice of the next trainee follows from that. Points are chosen so that expected scores
 * can be summed by hand, and several cases are ties, which fix the order of choice.
 */
#include "roster/loop_planner/next_pool_trainee.h"
#include "roster/loop_planner/pool_loop_step.h"
#include "roster/loop_planner/pool_pair_candidates.h"
#include "roster/loop_planner/pool_search.h"
#include "roster/loop_planner/skill_ladder.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;
using testing::StartsWith;

// Sparks are put on the veteran herself and her parents stay empty, so she fills at most one of
// the three places on her side.
LineageRecord veteran(i64 id, i64 chara, std::vector<std::string> own = {}) {
  LineageRecord record{.chara = chara, .id = id};
  for (auto& key : own) record.sparks.push_back({std::move(key), 1});
  return record;
}

// Characters 1 to 5 share group 10 (60 points); 1 and 2 also group 20 (100 points).
const RelationTables kTables =
    RelationTables({{1, {10, 20}}, {2, {10, 20}}, {3, {10}}, {4, {10}}, {5, {10}}, {6, {30}}},
                   {{10, 60}, {20, 100}, {30, 1}}, {});

TEST(PoolPairCandidates, AnEarlierTargetOutweighsEveryLaterOne) {
  LineageRecord early = veteran(1, 2, {"skill:T1"});
  LineageRecord late_a = veteran(2, 3, {"skill:T2"});
  // With the skill in both parents too, this veteran fills all three places for T2, the most that
  // one side can hold.
  late_a.parent_1_sparks = {{"skill:T2", 1}};
  late_a.parent_2_sparks = {{"skill:T2", 1}};
  LineageRecord late_b = late_a;
  late_b.id = 3;
  late_b.chara = 4;
  const auto candidates = pool_pair_candidates({early, late_a, late_b}, kTables, {}, nullptr, 1,
                                               SkillsOrdered{{"skill:T1", "skill:T2"}}, false);
  ASSERT_EQ(candidates.size(), 3u);
  // A pair can hold at most 6 sparks of one target, so each earlier target weighs 7 times the
  // next. One T1 and three T2 give 10, which beats the 6 of a pair full of T2.
  EXPECT_EQ(candidates[0].goal_score, 7 * 1 + 3);
  EXPECT_EQ(candidates.back().goal_score, 6);
  EXPECT_EQ(candidates.back().first, 2);
}

TEST(PoolPairCandidates, TheStatGoalWeighsStarsByTheirSide) {
  LineageRecord a = veteran(1, 3);
  a.parent_1 = Forebear{.chara = 2};
  a.parent_1_sparks = {{"blue:speed", 3}};
  const auto candidates = pool_pair_candidates({a, veteran(2, 6)}, kTables, {}, nullptr, 1,
                                               StatGoal{"blue:speed"}, false);
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_EQ(candidates[0].sides[kGrandparent1], 60);
  // The three stars are raised by the affinity of the place they sit in: grandparent 2 shares 60
  // points with characters 1 and 3, so each star counts 160 instead of 100.
  EXPECT_EQ(candidates[0].goal_score, 3 * (100 + 60));
}

TEST(PoolPairCandidates, AFixedVeteranPairsOnlyWithHerFirstAndTiesGoByIds) {
  const LineageRecord fixed = veteran(9, 6);
  // The set holds characters, not veteran ids. Veteran 3 is character 5 and drops out, and veteran
  // 2 is the trainee's own character, so just 5 and 4 are left as partners.
  const auto candidates =
      pool_pair_candidates({veteran(5, 3), veteran(4, 4), veteran(3, 5), veteran(2, 1)}, kTables,
                           {3, 4}, &fixed, 1, AffinityGoal{}, true);
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0].first, 9);
  // Character 6 shares no group with the others and both partners score the same, so the lower
  // veteran id comes first.
  EXPECT_EQ(candidates[0].second, 4);
  EXPECT_EQ(candidates[1].second, 5);
  // A single veteran cannot form a pair, which gives an empty list and not an error.
  EXPECT_THAT(pool_pair_candidates({veteran(5, 3)}, kTables, {}, nullptr, 1, AffinityGoal{}, false),
              IsEmpty());
}

struct Pool {
  LoopCastSettings cast{
      .size = 4, .members = {1, 2, 3, 4}, .goal = CastGoal::Affinity, .ladder = false};
  LoopCastState state;
  std::vector<LineageRecord> veterans;
  int tests = 0;
  // A pair listed here fails the start rules. The entry {0, 0} refuses every pair.
  std::set<std::pair<i64, i64>> refused;

  PoolStepResult step(i64 card_id, const AceSettings* ace = nullptr) {
    const PoolStepInput input{.cast = cast,
                              .state = state,
                              .relations = kTables,
                              .veterans = veterans,
                              .card_id = card_id,
                              .ace = ace};
    // Each question is counted, so the tests can tell how many pairs were really tried.
    return pool_loop_step(input, [this](i64 a, i64 b) {
      ++tests;
      return !refused.contains({a, b}) && !refused.contains({0, 0});
    });
  }
};

TEST(PoolLoopStep, WithoutAFullCastOrHerCharacterItKeepsTheSetupsParents) {
  Pool pool;
  pool.cast.members = {1, 2, 3};
  EXPECT_EQ(pool.step(101).pick.reason,
            "Pick the razo for the loop, or press Suggest. - the Setup's parents");
  // The checks run in order: the cast has to be full, then the card has to belong to one of its
  // members, and only then are the veterans looked at.
  pool.cast.members = {1, 2, 3, 4};
  EXPECT_EQ(pool.step(901).pick.reason,
            "card 901 is not one of the pool's razo - the Setup's parents");
  const PoolStepResult empty = pool.step(101);
  EXPECT_EQ(empty.pick.reason,
            "no pair of your 0 own veterans passes the start rules for card 101 - the Setup's "
            "parents");
  // None of these three steps had a pair to try, so the start rules were not asked once.
  EXPECT_EQ(pool.tests, 0);
}

TEST(PoolLoopStep, TestsAtMostFourHundredPairs) {
  Pool pool;
  // Forty veterans make 40 * 39 / 2 = 780 pairs, well over the limit. Since all are refused, the
  // search ends at the limit and not on a success.
  for (i64 id = 1; id <= 40; ++id) pool.veterans.push_back(veteran(id, 100 + id));
  pool.refused = {{0, 0}};
  const PoolStepResult result = pool.step(101);
  EXPECT_EQ(pool.tests, 400);
  EXPECT_EQ(result.pick.checked, 400u);
  EXPECT_TRUE(std::holds_alternative<SetupParents>(result.pick.parents));
}

TEST(PoolLoopStep, FromTheThirdCareerThePoolsOwnVeteransComeFirst) {
  Pool pool;
  pool.state.next_step = 3;
  // Veterans 11 and 12 belong to the cast and 13 does not, so the cast has one pair of its own,
  // and that one is refused.
  pool.veterans = {veteran(11, 2), veteran(12, 3), veteran(13, 6)};
  pool.refused = {{11, 12}};
  const PoolStepResult result = pool.step(101);
  EXPECT_THAT(result.pick.reason, StartsWith("pool step 4, affinity "));
  EXPECT_THAT(result.pick.reason, EndsWith("; no pair of pool veterans passes the start rules, so "
                                           "the best pair of all your veterans"));
  EXPECT_THAT(result.pick.skipped, ElementsAre("1 better pair(s): the start rules"));
  // The refused pair is not asked about again when the search widens to all veterans, so the
  // second question already finds the answer.
  EXPECT_EQ(pool.tests, 2);
  ASSERT_TRUE(result.pending);
  // The pending step keeps the count from 0, while the text shows it as 4.
  EXPECT_EQ(result.pending->step, 3);
  EXPECT_EQ(result.pending->member, 0);
  EXPECT_EQ(result.pick.used, LoopingMode::Cast);
}

TEST(PoolLoopStep, TheSecondCareerPrefersTheFirstMembersNewestVeteran) {
  Pool pool;
  pool.state.next_step = 1;
  // Veteran 99 is the last on the first member's list but is not among those owned, so 13 is the
  // newest one that can be used.
  pool.state.record = {{31, 13, 99}};
  pool.veterans = {veteran(11, 2), veteran(12, 3), veteran(13, 5)};
  const PoolStepResult result = pool.step(101);
  ASSERT_TRUE(result.candidate);
  // Pairing 11 with 12 would reach 280 as well (160 + 60 + 60), so affinity alone does not explain
  // this choice; the preference for the first member's veteran does.
  EXPECT_EQ(result.candidate->second, 13);
  EXPECT_EQ(result.pick.reason, "pool step 2, affinity 280 ◎");
}

TEST(PoolLoopStep, TheFixedVeteranPausesOrIsSetAsideWithHerTestsCounted) {
  Pool pool;
  pool.veterans = {veteran(11, 2), veteran(12, 3), veteran(13, 4), veteran(14, 1)};
  // Veteran 14 is character 1, the same as the trainee, so she cannot be her parent. This fallback
  // stops the loop instead of choosing someone else.
  AceSettings ace{.on = true, .own_id = 14, .fallback = AceFallback::Pause};
  const PoolStepResult paused = pool.step(101, &ace);
  EXPECT_TRUE(std::holds_alternative<LoopingPaused>(paused.pick.parents));
  EXPECT_EQ(paused.pick.reason, "Looping paused: the fixed veteran #14 is her character");

  ace = {.on = true, .own_id = 11, .fallback = AceFallback::Mode};
  // Beside veteran 11 only 12 and 13 are possible, as 14 is the trainee's own character. Refusing
  // both leaves the fixed veteran without a partner.
  pool.refused = {{11, 12}, {11, 13}};
  const PoolStepResult aside = pool.step(101, &ace);
  // Two questions with the fixed veteran and three for the free choice make five. The free choice
  // meets the same two refusals and then accepts 12 with 13, worth 60 + 60 + 60 = 180.
  EXPECT_EQ(aside.pick.checked, 5u);
  EXPECT_EQ(aside.pick.reason,
            "the fixed veteran is set aside this career (no own veteran passes the start rules "
            "beside the fixed "
            "veteran #11); Pool loop picks both parents: pool step 1, affinity 180 ◎");

  pool.refused.clear();
  EXPECT_THAT(pool.step(101, &ace).pick.reason,
              StartsWith("the fixed veteran #11 with the pool's best partner; "));
}

TEST(PoolLoopStep, TheSkillsGoalExplainsEachTarget) {
  Pool pool;
  pool.cast.goal = CastGoal::Skills;
  pool.cast.targets = {"skill:A", "skill:B"};
  pool.veterans = {veteran(11, 2, {"skill:A"}), veteran(12, 3, {"skill:A", "skill:B"})};
  // Each fraction is one parent's side out of three places. The focus is A, the first target that
  // is not full, even though B has fewer sparks.
  EXPECT_EQ(pool.step(101).pick.reason,
            "pool step 1, A 1/3 + 1/3 = 2/6, B 0/3 + 1/3 = 1/6; Focus: A (2/6) - the loop finishes "
            "it to 6/6 before "
            "the next skill. - affinity 280 ◎");
  // With all skills taken together the same sparks are added up, 2 + 1 of 12, and the parents stay
  // the same.
  pool.cast.skills_all = true;
  EXPECT_EQ(pool.step(101).pick.reason,
            "pool step 1, A 1/3 + 1/3 = 2/6, B 0/3 + 1/3 = 1/6; All 2 skills together: 3 of 12 in "
            "the family. - "
            "affinity 280 ◎");
}

// A cast of four with the ladder on one skill; slots 0 and 2 carry it.
struct Ladder {
  LoopCastSettings cast{.size = 4, .members = {1, 2, 3, 4}, .targets = {"skill:A"}, .retry_max = 3};
  // Character 1 has two veterans with the skill, and the one of character 2 has id 0, which does
  // not count as a kept veteran.
  std::vector<LineageRecord> veterans{veteran(900, 1, {"skill:A"}), veteran(500, 3, {"skill:A"}),
                                      veteran(700, 1, {"skill:A"}), veteran(0, 2, {"skill:A"})};
  std::vector<CastStep> records;

  // The record names rung 0 as the one aimed at, and by default the career left no veteran.
  void missed(i64 slot, i64 veteran_id = 0) {
    records.push_back({.member = slot, .veteran = veteran_id, .rung = 0});
  }
  LadderState state() const { return ladder_state(cast, records, veterans); }
};

TEST(SkillLadder, FindsTheCurrentRungItsCarriersAndTheRetry) {
  Ladder ladder;
  LadderState state = ladder.state();
  EXPECT_TRUE(state.has_current);
  EXPECT_THAT(state.carriers_per_rung, ElementsAre(2));
  // Of the two veterans that carry the skill, 900 and 700, the one with the higher id stands for
  // the slot.
  EXPECT_EQ(state.carriers[0].veteran, 900);
  EXPECT_FALSE(state.carriers[1].carries);
  EXPECT_FALSE(state.retry);

  // Misses are counted back from the newest record and stop at another member's career. The three
  // early misses of slot 1 lie behind the one of slot 3, so her count is 1.
  for (const i64 slot : {1, 1, 1, 3, 1}) ladder.missed(slot);
  state = ladder.state();
  ASSERT_TRUE(state.retry);
  EXPECT_EQ(state.retry->misses, 1u);
  EXPECT_FALSE(state.retry->capped);
  EXPECT_THAT(state.retry->missing_keys, ElementsAre("skill:A"));

  ladder.cast.retry_max = 1;
  EXPECT_TRUE(ladder.state().retry->capped);
  // A maximum of 0 means no limit, so the retry is not capped however long the run gets.
  ladder.cast.retry_max = 0;
  EXPECT_FALSE(ladder.state().retry->capped);
  // A career that aimed at no rung says nothing about a miss, so there is no retry.
  ladder.records.back().rung.reset();
  EXPECT_FALSE(ladder.state().retry);
}

TEST(SkillLadder, ARungNeedsEverySkillBelowItOnOneVeteran) {
  Ladder ladder;
  ladder.cast.targets = {"skill:A", "skill:B"};
  // Character 2 has A and B on two different veterans, which is enough for the first rung but not
  // for the second. Character 1 has B alone and reaches neither.
  ladder.veterans = {veteran(1, 1, {"skill:B"}), veteran(2, 2, {"skill:A"}),
                     veteran(3, 2, {"skill:B"}), veteran(4, 3, {"skill:A", "skill:B"}),
                     veteran(5, 4, {"skill:A", "skill:B"})};
  const LadderState state = ladder.state();
  EXPECT_THAT(state.carriers_per_rung, ElementsAre(3, 2));
  // The ladder stays on the lowest rung that some member still lacks, although two members have
  // already passed the next one.
  EXPECT_EQ(state.current_rung, 0u);
  EXPECT_FALSE(state.carriers[0].carries);
}

TEST(SkillLadder, PlansTheNeedersAfterTheNextCareerBredFromTheChain) {
  Ladder ladder;
  // Slots 1 and 3 need the skill. Slot 1 is the next career itself and is not in the plan, which
  // leaves slot 3, bred from the veteran slot 1 is to produce and the carrier in slot 0.
  const auto plan = ladder_turn_plan(4, ladder.state(), 1);
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].member, 3u);
  EXPECT_EQ(plan[0].first_parent, 1u);
  EXPECT_EQ(plan[0].second_parent, 0u);

  // With no veterans left everybody needs the skill, and the order goes round from slot 2: 3, 0,
  // 1.
  ladder.veterans.clear();
  const auto open = ladder_turn_plan(4, ladder.state(), 2);
  ASSERT_EQ(open.size(), 3u);
  EXPECT_EQ(open[0].member, 3u);
  // The only veteran in the chain at that point is the one from slot 2, so there is no second
  // parent yet. The last row already takes the two careers just before it.
  EXPECT_FALSE(open[0].second_parent);
  EXPECT_EQ(open[1].member, 0u);
  EXPECT_EQ(open[2].first_parent, 0u);
  EXPECT_EQ(open[2].second_parent, 3u);
}

TEST(SkillLadder, TheViewSaysWhatTheLadderIsBuilding) {
  Ladder ladder;
  const VozNames names{.names = {{1, "Alpha"}, {2, "Beta"}}};
  ladder.missed(1, 0);
  const DynValue view = ladder_view(ladder.cast, ladder.records, ladder.veterans, names);
  EXPECT_EQ(
      view["line"],
      "Building A (skill 1 of 1): 2 of 4 razo carry it. An voz's turn is done when the veteran she "
      "produces carries it.");
  EXPECT_EQ(view["members"][0],
            R"({"name": "Alpha", "slot": "A", "done": true, "veteran": 900})"_json);
  // A veteran id of 0 in the record is what the text reports as not kept.
  EXPECT_EQ(view["retry"]["text"],
            "Beta retries with the best parents: her last career's veteran was not kept (1 miss "
            "in a row).");
  // The ladder is still switched on but works with the skills goal alone, so the view is cut down
  // to a notice.
  ladder.cast.goal = CastGoal::Stat;
  EXPECT_EQ(
      ladder_view(ladder.cast, ladder.records, ladder.veterans, names),
      R"({"on": true, "active": false, "retry_max": 3, "of": 1, "line": "Used with the Skill sparks goal."})"_json);
  // With no members nobody lacks the skill, so the ladder counts as finished and its text names 0.
  ladder.cast = {.members = {}, .targets = {"skill:A"}};
  EXPECT_EQ(ladder_view(ladder.cast, {}, {}, names)["line"],
            "Every skill on the list is 6/6 on all 0 razo. Add the next skill to keep the loop "
            "growing; until then the "
            "razo take turns.");
}

// These cards belong to characters 1 to 4, whose number is the card id without its last two
// digits.
const std::vector<VozRecord> kOwned{{.id = 101}, {.id = 201}, {.id = 301}, {.id = 401}};

TEST(NextPoolTrainee, TheLadderGivesTheTurnToWhoStillNeedsTheRung) {
  LoopCastSettings cast{.size = 4, .members = {1, 2, 3, 4}, .targets = {"skill:A"}, .retry_max = 3};
  const std::vector<LineageRecord> veterans{veteran(900, 1, {"skill:A"}),
                                            veteran(500, 3, {"skill:A"})};
  const std::vector<VozRecord> owned{{.id = 101}, {.id = 201}, {.id = 301}, {.id = 401}};
  LoopCastState state;
  const auto next = [&] { return next_pool_trainee(cast, state, owned, 0, veterans); };
  EXPECT_EQ(
      std::get<NextTrainee>(next()).why,
      "skill ladder: A (skill 1 of 1) - 2 of 4 razo carry it; she is the next that still needs it");
  // Characters 1 and 3 carry the skill, so slot 1 is the first that needs it.
  EXPECT_EQ(std::get<NextTrainee>(next()).card_id, 201);

  // A miss in the newest record goes before the normal order: slot 3 gets the turn again although
  // slot 1 also still needs the skill.
  state.records = {{.member = 3, .rung = 0}};
  EXPECT_EQ(std::get<NextTrainee>(next()).why,
            "skill ladder: A (skill 1 of 1) - she retries with the best parents: her last career's "
            "veteran was not "
            "kept (1 miss in a row)");
  // Three misses reach the maximum, so slot 1 has to wait and the turn passes to slot 3. The
  // reason names the one who waits by her slot letter, B.
  state.records.assign(3, {.member = 1, .rung = 0});
  const NextTrainee capped = std::get<NextTrainee>(next());
  EXPECT_EQ(capped.member, 3u);
  EXPECT_THAT(capped.why, EndsWith(" (voz B missed it 3 times in a row, so she comes back after)"));
  // The result holds a text instead of a trainee when the cast is not full.
  cast.members = {1, 2, 3};
  EXPECT_EQ(std::get<std::string>(next()), "Pick the razo for the loop, or press Suggest.");
}

TEST(NextPoolTrainee, APlainTurnGoesToAFirstCareerOrWhoTrainedLongestAgo) {
  LoopCastSettings cast{.size = 3, .members = {1, 2, 9}, .ladder = false};
  LoopCastState state{.record = {{11}}};
  EXPECT_EQ(std::get<NextTrainee>(next_pool_trainee(cast, state, kOwned, 0, {})).why,
            "her first pool career");
  // Slot 0 has a veteran on record, slot 1 is now marked as tried and character 9 is not owned, so
  // nobody is left with a first career. The longer wait, 5 careers against 2, then decides.
  state.tried = {1};
  state.careers_since = {2, 5};
  const NextTrainee longest = std::get<NextTrainee>(next_pool_trainee(cast, state, kOwned, 0, {}));
  EXPECT_EQ(longest.member, 1u);
  EXPECT_EQ(longest.why, "trained longest ago (5 careers since)");
  cast.members = {7, 8, 9};
  EXPECT_EQ(std::get<std::string>(next_pool_trainee(cast, state, kOwned, 0, {})),
            "none of the pool's razo is owned on this account");
}

struct Search {
  std::string note;
  VozNames names{.names = {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}, {5, "E"}}};
  std::vector<PoolCandidate> candidates;
  std::vector<G1RaceEntry> races;

  Search() {
    // All grades start at B, the lowest that fits, so a test rules a candidate out by lowering a
    // single grade.
    AptitudeGrades fit{};
    fit.fill(kGradeB);
    for (i64 chara = 1; chara <= 6; ++chara) candidates.push_back({chara, fit});
  }
  std::optional<DynValue> run(u64 size) {
    // Race data counts as known only when some races are given, which separates "no shared race"
    // from "cannot tell".
    PoolSearchContext context{.relations = kTables,
                              .candidates = candidates,
                              .g1_races = races,
                              .note = note,
                              .names = names,
                              .g1_known = !races.empty()};
    return pool_search(context, size);
  }
};

TEST(PoolSearch, ChecksEveryPoolOfAFewCandidatesAndFindsTheBestLoop) {
  Search search;
  search.candidates[5].grades[kPace] = 5;  // 6 does not fit the pace style
  // Five candidates fit, which gives 5 pools of four. Each can be arranged in a circle in 3 * 2 =
  // 6 ways, so 30 orders are checked.
  const auto loop = search.run(4);
  ASSERT_TRUE(loop);
  EXPECT_EQ((*loop)["charas"], R"([1, 2, 3, 4])"_json);
  EXPECT_EQ((*loop)["symbol"], "◎");
  // No races were given, so the count is null and not 0.
  EXPECT_EQ((*loop)["shared_g1"], DynValue());
  EXPECT_EQ(search.note, "Every possible pool was checked (30).");

  search.note.clear();
  search.candidates.resize(4);
  search.run(4);
  EXPECT_EQ(search.note, "Every possible pool was checked (6).");
  // Four candidates cannot fill a pool of five. The search returns nothing and also clears the
  // note left by the search before.
  EXPECT_FALSE(search.run(5));
  EXPECT_EQ(search.note, "");
}

TEST(PoolSearch, CountsTheG1RacesThatEveryMemberCanRun) {
  Search search;
  search.candidates.resize(3);
  // The first candidate is weak at long distance only, so the race over 2401 is lost to the pool
  // and the one over 1400 remains.
  search.races = {{1, 1, 1400}, {2, 2, 2401}};
  search.candidates[0].grades[kLong] = 5;
  EXPECT_EQ((*search.run(3))["shared_g1"], 2 - 1);
}

TEST(PoolSearch, SamplesWhenThereAreTooManyPools) {
  Search search;
  AptitudeGrades fit{};
  fit.fill(kGradeB);
  // Fifteen candidates give 3003 pools of five with 24 orders each, 72072 in all, too many to
  // check one by one.
  for (i64 chara = 7; chara <= 15; ++chara) search.candidates.push_back({chara, fit});
  // The tables are copied because the new characters need relation data, and the shared ones must
  // stay as they are for the other tests.
  RelationTables tables = kTables;
  for (i64 chara = 7; chara <= 15; ++chara) tables.relation_types_by_chara[chara] = {30};
  PoolSearchContext context{.relations = tables,
                            .candidates = search.candidates,
                            .note = search.note,
                            .names = search.names};
  const auto first = pool_search(context, 5);
  EXPECT_EQ(search.note,
            "Searched from 200 random starting pools (too many owned razo to check every pool).");
  // The starting pools are random but repeatable: the same input has to give the same cast twice.
  EXPECT_EQ(pool_search(context, 5), first);
}

struct SearchLimit {
  u64 size;
  i64 candidates;
  std::string_view note;
};

class PoolSearchLimit : public testing::TestWithParam<SearchLimit> {};

// Each pair of parameters lies on either side of the limit, so a change in how orders are counted
// shows up in the note.
TEST_P(PoolSearchLimit, ChecksEveryPoolUpToSixtyThousandOrders) {
  const SearchLimit limit = GetParam();
  RelationTables tables;
  std::vector<PoolCandidate> candidates;
  AptitudeGrades fit{};
  fit.fill(kGradeB);
  for (i64 chara = 1; chara <= limit.candidates; ++chara) {
    // Characters are spread over three groups so that each of them has relation data.
    tables.relation_types_by_chara[chara] = {chara % 3};
    candidates.push_back({chara, fit});
  }
  tables.relation_points = {{0, 10}, {1, 20}, {2, 30}};
  std::string note;
  const VozNames names;
  PoolSearchContext context{
      .relations = tables, .candidates = candidates, .note = note, .names = names};
  EXPECT_TRUE(pool_search(context, limit.size));
  EXPECT_EQ(note, limit.note);
}

// The number of orders is the number of pools times the ways to arrange one in a circle. For size
// 3, 57 candidates give 29260 * 2 = 58520, while 58 give 30856 * 2 = 61712 and go over 60000. Size
// 4 goes from 53130 to 63756 and size 5 from 48048 to 72072.
INSTANTIATE_TEST_SUITE_P(
    LastExhaustiveCounts, PoolSearchLimit,
    testing::Values(
        SearchLimit{3, 57, "Every possible pool was checked (58520)."},
        SearchLimit{
            3, 58,
            "Searched from 200 random starting pools (too many owned razo to check every pool)."},
        SearchLimit{4, 23, "Every possible pool was checked (53130)."},
        SearchLimit{
            4, 24,
            "Searched from 200 random starting pools (too many owned razo to check every pool)."},
        SearchLimit{5, 14, "Every possible pool was checked (48048)."},
        SearchLimit{
            5, 15,
            "Searched from 200 random starting pools (too many owned razo to check every pool)."}));

}  // namespace
}  // namespace velmor::roster
