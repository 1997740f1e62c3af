/*
 * Finds the two parents for the next career of a pool loop, or answers with the setup's parents or
 * a pause and a reason. pool_loop_step maps the trainee's card to a member slot, pool_step_groups
 * ranks the pairs in one or two groups, and pool_step_offer tests them in order until one passes.
 * When a fixed veteran is set, these two steps run first with her in each pair, and may run again
 * without that condition. Settings and state are only read; the pending step goes back to the
 * caller.
 */
#include "roster/loop_planner/pool_loop_step.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "core/ranges.h"
#include "core/text/text.h"
#include "data/routes/career_route.h"
#include "roster/loop_planner/ladder_texts.h"
#include "roster/loop_planner/loop_members.h"
#include "roster/loop_planner/next_career_figures.h"
#include "roster/loop_planner/skill_ladder.h"

namespace velmor::roster {
namespace {

// From this step on, the pool's own veterans are offered before all others.
constexpr i64 kPoolOnlyFromStep = 2;
constexpr u64 kFullFamily = 6;

// Leaves `candidate` and `pending` empty, which is how with_fixed_veteran tells that no pair
// passed.
PoolStepResult setup_result(std::string reason) {
  return {.pick = setup_parents_pick(LoopingMode::Cast, std::move(reason))};
}

// A skills goal without targets ends as the affinity goal, because there would be nothing to
// count.
PoolGoal goal_of(const LoopCastSettings& cast) {
  if (cast.goal == CastGoal::Skills && !cast.targets.empty()) {
    if (cast.skills_all) return SkillsAll{cast.targets};
    return SkillsOrdered{cast.targets};
  }
  if (cast.goal == CastGoal::Stat) return StatGoal{"blue:" + cast.stat};
  return AffinityGoal{};
}

u64 pool_count(const PoolPairCandidate& candidate, const PoolStepInput& input) {
  u64 count = 0;
  for (const i64 id : {candidate.first, candidate.second}) {
    const LineageRecord* veteran = lineage_find(input.veterans, id);
    if (veteran && contains(input.cast.members, veteran->chara)) ++count;
  }
  return count;
}

// The newest veteran of the first member that is still in the box.
std::optional<i64> first_member_veteran(const PoolStepInput& input) {
  if (input.state.record.empty()) return std::nullopt;
  const auto& list = input.state.record.front();
  for (auto id = list.rbegin(); id != list.rend(); ++id) {
    if (*id > 0 && lineage_find(input.veterans, *id)) return *id;
  }
  return std::nullopt;
}

std::string target_detail(const PoolStepInput& input, const PoolPairCandidate& candidate) {
  const auto& targets = input.cast.targets;
  // Targets and hits are matched by index, so the shorter one limits the loop.
  const size_t lines = std::min(targets.size(), candidate.hits.size());
  std::vector<std::string> texts;
  std::vector<std::string> labels;
  std::vector<SkillSides> sides;
  u64 together = 0;
  for (size_t index = 0; index < lines; ++index) {
    // Each side counts up to 3 lists, so hits of 2 and 1 read as 2/3 + 1/3 = 3/6.
    const auto [first, second] = candidate.hits[index];
    labels.push_back(spark_key_label(targets[index]));
    texts.push_back(
        fmt::format("{} {}/3 + {}/3 = {}/6", labels.back(), first, second, first + second));
    sides.push_back({first, second});
    together += std::min(first + second, kFullFamily);
  }
  const std::string summary =
      input.cast.skills_all
          ? fmt::format("All {} skill{} together: {} of {} in the family.", targets.size(),
                        targets.size() == 1 ? "" : "s", together, kFullFamily * lines)
          : saturation_focus_line(labels, sides);
  return fmt::format("{}; {}", join(texts, ", "), summary);
}

std::string pick_detail(const PoolStepInput& input, const PoolPairCandidate& candidate) {
  const std::string affinity = affinity_text(candidate.affinity);
  switch (input.cast.goal) {
    case CastGoal::Stat:
      return fmt::format("stat spark score {}, {}", candidate.goal_score, affinity);
    case CastGoal::Affinity: return affinity;
    case CastGoal::Skills: break;
  }
  // The hits are empty when no targets are set, since the pair was then scored by affinity.
  if (candidate.hits.empty()) return fmt::format("no target skills chosen, {}", affinity);
  return fmt::format("{} - {}", target_detail(input, candidate), affinity);
}

std::optional<u64> current_rung(const PoolStepInput& input) {
  if (!ladder_active(input.cast)) return std::nullopt;
  const LadderState ladder = ladder_state(input.cast, input.state.records, input.veterans);
  if (!ladder.has_current) return std::nullopt;
  return ladder.current_rung;
}

// Records the pair that passed. Only here is a pending step made, so a result without one means
// the setup's parents or a pause.
PoolStepResult picked(const PoolStepInput& input, u64 slot, const PoolPairCandidate& candidate,
                      bool fallback, u64 offered, u64 refused) {
  const auto rung = current_rung(input);
  // The text counts steps from 1, `next_step` from 0.
  std::string reason =
      fmt::format("pool step {}, {}", input.state.next_step + 1, pick_detail(input, candidate));
  if (rung)
    reason =
        fmt::format("skill ladder: {}; {}", ladder_rung_title(input.cast.targets, *rung), reason);
  if (candidate.self_grandparents > 0)
    reason += "; one grandparent is herself (that link gives nothing)";
  if (fallback)
    reason +=
        "; no pair of pool veterans passes the start rules, so the best pair of all your veterans";

  SuccessionPick pick{.affinity = candidate.affinity,
                      .parents = OwnPair{candidate.first, candidate.second},
                      .reason = std::move(reason),
                      .checked = offered,
                      .mode = LoopingMode::Cast,
                      .used = LoopingMode::Cast};
  // Offers stop at the first pass, so the refused pairs all ranked ahead of this one.
  if (refused > 0)
    pick.skipped.push_back(fmt::format("{} better pair(s): the start rules", refused));
  CastPending pending{.parents = {candidate.first, candidate.second},
                      .step = input.state.next_step,
                      .member = static_cast<i64>(slot),
                      .points = candidate.affinity};
  if (rung) pending.rung = static_cast<i64>(*rung);
  return {.pick = std::move(pick), .pending = pending, .candidate = candidate};
}

// On success returns no text and points `fixed` at an element of the input's veterans; on failure
// `fixed` stays as it was and the text says why.
std::optional<std::string> fixed_veteran_note(const PoolStepInput& input, i64 trainee_chara,
                                              const LineageRecord*& fixed) {
  const auto& own_id = input.ace->own_id;
  if (!own_id) return "no fixed veteran is chosen";
  const auto found = std::ranges::find_if(input.veterans, [&](const LineageRecord& veteran) {
    return veteran.id == *own_id && veteran.chara > 0;
  });
  if (found == input.veterans.end())
    return fmt::format("the fixed veteran #{} is not on the account", *own_id);
  if (found->chara == trainee_chara)
    return fmt::format("the fixed veteran #{} is her character", *own_id);
  fixed = &*found;
  return std::nullopt;
}

// There are three ways out: a pair with the fixed veteran, a pause, or a free choice of both
// parents, the last two decided by `fallback`. `carried` holds the tests spent on the first
// attempt, so that the reported count covers both.
PoolStepResult with_fixed_veteran(const PoolStepInput& input, u64 slot, i64 trainee_chara,
                                  const PairTest& test) {
  const LineageRecord* fixed = nullptr;
  auto note = fixed_veteran_note(input, trainee_chara, fixed);
  u64 carried = 0;
  if (!note) {
    const LineageRecord copy = *fixed;
    PoolStepResult result = pool_step_offer(input, slot, pool_step_groups(input, &copy), test);
    if (result.candidate) {
      result.pick.reason = fmt::format("the fixed veteran #{} with the pool's best partner; {}",
                                       *input.ace->own_id, result.pick.reason);
      return result;
    }
    note = fmt::format("no own veteran passes the start rules beside the fixed veteran #{}",
                       *input.ace->own_id);
    carried = result.pick.checked;
  }
  if (input.ace->fallback == AceFallback::Pause) {
    PoolStepResult paused = setup_result(fmt::format("Looping paused: {}", *note));
    // The pick from setup_result is reused, so its parents must be replaced for the result to be a
    // pause.
    paused.pick.parents = LoopingPaused{};
    paused.pick.checked = carried;
    return paused;
  }
  // This second pass begins its cap and its set of seen pairs afresh, and she may still turn up as
  // an ordinary candidate.
  PoolStepResult result = pool_step_offer(input, slot, pool_step_groups(input, nullptr), test);
  result.pick.checked += carried;
  result.pick.reason =
      fmt::format("the fixed veteran is set aside this career ({}); {} picks both parents: {}",
                  *note, looping_mode_label(LoopingMode::Cast), result.pick.reason);
  return result;
}

}  // namespace

PoolStepResult pool_loop_step(const PoolStepInput& input, const PairTest& start_rules_test) {
  if (const auto missing =
          loop_members_check(input.cast.members.size(), static_cast<u64>(input.cast.size))) {
    return setup_result(fmt::format("{} - the Setup's parents", *missing));
  }
  const i64 trainee_chara = data::chara_id_of_card(input.card_id);
  // The slot is found by character, not by card, so another card of the same character still
  // matches.
  const auto member = std::ranges::find(input.cast.members, trainee_chara);
  if (member == input.cast.members.end()) {
    return setup_result(
        fmt::format("card {} is not one of the pool's razo - the Setup's parents", input.card_id));
  }
  const auto slot = static_cast<u64>(member - input.cast.members.begin());
  if (input.ace) return with_fixed_veteran(input, slot, trainee_chara, start_rules_test);
  return pool_step_offer(input, slot, pool_step_groups(input, nullptr), start_rules_test);
}

// The ladder gets one group of all own veterans. Without it, steps 0 and 1 also use one group of
// all, and from step 2 a group of pool-only pairs comes first and all pairs follow as the
// fallback.
std::vector<PairGroup> pool_step_groups(const PoolStepInput& input, const LineageRecord* fixed) {
  const PoolGoal goal = goal_of(input.cast);
  const i64 trainee_chara = data::chara_id_of_card(input.card_id);
  const auto candidates = [&](bool pool_only) {
    return pool_pair_candidates(input.veterans, input.relations, input.cast.members, fixed,
                                trainee_chara, goal, pool_only);
  };
  if (ladder_active(input.cast)) {
    PairGroup group{candidates(false)};
    // Pool membership overrides affinity here: among equal scores, two pool veterans go ahead of
    // one, and the stable sort keeps the earlier ranking within each count.
    std::ranges::stable_sort(group.candidates, [&](const auto& a, const auto& b) {
      if (a.goal_score != b.goal_score) return a.goal_score > b.goal_score;
      return pool_count(a, input) > pool_count(b, input);
    });
    return {std::move(group)};
  }
  const i64 step = input.state.next_step;
  std::vector<PairGroup> groups{{candidates(step >= kPoolOnlyFromStep)}};
  if (step == 1) {
    if (const auto newest = first_member_veteran(input)) {
      // Step 1 moves pairs with this veteran to the front; the partition is stable, so both parts
      // keep their ranking.
      std::ranges::stable_partition(
          groups.front().candidates, [&](const PoolPairCandidate& candidate) {
            return candidate.first == *newest || candidate.second == *newest;
          });
    }
  }
  // Contains the pairs of the first group again; pool_step_offer drops the repeats.
  if (step >= kPoolOnlyFromStep) groups.push_back({candidates(false), true});
  return groups;
}

// Walks the groups in order and returns the first pair that passes. The cap counts over all groups
// together, so tests spent on the first group reduce those left for the fallback.
PoolStepResult pool_step_offer(const PoolStepInput& input, u64 slot,
                               const std::vector<PairGroup>& groups,
                               const PairTest& start_rules_test) {
  u64 offered = 0;
  u64 refused = 0;
  std::set<std::pair<i64, i64>> seen;
  for (const PairGroup& group : groups) {
    for (const PoolPairCandidate& candidate : group.candidates) {
      if (candidate.first == 0 || candidate.second == 0) continue;
      // A pair that was already refused must not use up another test. Both groups build a pair in
      // the same order, so the ordered key is enough.
      if (!seen.emplace(candidate.first, candidate.second).second) continue;
      // Past the cap the rest are skipped without being tested or counted.
      if (offered >= kMaxStartRuleTests) continue;
      ++offered;
      if (start_rules_test(candidate.first, candidate.second)) {
        return picked(input, slot, candidate, group.fallback, offered, refused);
      }
      ++refused;
    }
  }
  PoolStepResult result = setup_result(fmt::format(
      "no pair of your {} own veterans passes the start rules for card {} - the Setup's parents",
      input.veterans.size(), input.card_id));
  result.pick.checked = offered;
  return result;
}

}  // namespace velmor::roster
