/*
 * Builds the buying plan greedily. Each round prices every skill still to be had together with its
 * missing prerequisites, takes the best purchase and marks its skills as taken. Those marks are
 * the state that links the rounds: they lower the gain and the cost of whatever is left in the
 * same group. The plan holds copies, so it outlives the groups it was worked out from.
 */
#include "roster/skill_pick/pick_planner.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/text/text.h"

namespace velmor::roster {
namespace {

// Points into the candidate groups, so those vectors must not grow or move while a purchase is in
// use.
struct Purchase {
  CandidateGroup* group = nullptr;
  // The missing prerequisites, and last the skill that they are bought for.
  std::vector<SkillCandidate*> skills{};
  i64 gain = 0;
  i64 cost = 0;
};

double ratio(i64 points, i64 cost) {
  return static_cast<double>(points) / static_cast<double>(cost);
}

const SkillCandidate* best_taken(const CandidateGroup& group) {
  const SkillCandidate* best = nullptr;
  for (const SkillCandidate& candidate : group.candidates) {
    // On equal points the later candidate wins, which is the higher grade.
    if (candidate.taken && (!best || candidate.points >= best->points)) best = &candidate;
  }
  return best;
}

// With nothing held, a second grade of 180 points for 120 SP over a first of 100 points for 100 SP
// gains 180 for 220 SP. Once the first is taken, it gains 80 for 120 SP.
std::optional<Purchase> purchase_of(CandidateGroup& group, SkillCandidate& wanted) {
  if (wanted.taken) return std::nullopt;
  Purchase purchase{.group = &group};
  // The prerequisite count must not exceed the size of the group, or the span is out of bounds.
  for (SkillCandidate& needed : std::span(group.candidates).first(wanted.prerequisites)) {
    if (!needed.taken) purchase.skills.push_back(&needed);
  }
  purchase.skills.push_back(&wanted);

  const SkillCandidate* held = best_taken(group);
  for (const SkillCandidate* skill : purchase.skills) {
    if (!skill->eligible) return std::nullopt;
    // The best single skill counts and not the sum, because the skills of a group replace each
    // other; the costs do add up.
    purchase.gain = std::max(purchase.gain, skill->points - (held ? held->points : 0));
    purchase.cost += skill->skill.need_skill_point;
  }
  if (purchase.gain < 1) return std::nullopt;
  return purchase;
}

// The ratios are compared as exact products, so that rounding never decides an order.
bool is_better(const Purchase& a, const Purchase& b) {
  const auto merit = [](const Purchase& of, const Purchase& other) {
    // Each gain is multiplied by the other's cost: 180 for 120 SP beats 200 for 160 SP, as 180 ×
    // 160 = 28800 is more than 200 × 120 = 24000. Ties go to the larger gain, then to the lower
    // id.
    return std::tuple(i128{of.gain} * other.cost, of.gain, -of.skills.back()->skill_id);
  };
  return merit(a, b) > merit(b, a);
}

std::optional<Purchase> best_purchase(std::vector<CandidateGroup>& groups) {
  std::optional<Purchase> best;
  for (CandidateGroup& group : groups) {
    for (SkillCandidate& candidate : group.candidates) {
      auto purchase = purchase_of(group, candidate);
      if (purchase && (!best || is_better(*purchase, *best))) best = std::move(purchase);
    }
  }
  return best;
}

SkillPick take(const Purchase& purchase) {
  SkillPick pick{.candidate = *purchase.skills.back(),
                 .gain = purchase.gain,
                 .sp_cost = purchase.cost,
                 .only_from_events = purchase.group->only_from_events};
  // Has to be looked up before the loop below marks the new skills, or the purchase would count as
  // an upgrade from itself.
  if (const SkillCandidate* held = best_taken(*purchase.group))
    pick.upgrade_from = held->skill.name;
  for (SkillCandidate* skill : purchase.skills) {
    skill->taken = true;
    if (skill != purchase.skills.back()) pick.brings.push_back(skill->skill.name);
  }
  if (pick.candidate.skill.rarity == kGoldRarity && !pick.brings.empty() && !pick.upgrade_from) {
    const SkillCandidate& white = *purchase.skills.front();
    pick.alternative = {white.skill.name, ratio(white.points, white.skill.need_skill_point)};
  }
  return pick;
}

}  // namespace

double SkillPick::points_per_sp() const { return ratio(gain, sp_cost); }

std::string_view SkillPick::kind() const {
  if (candidate.skill.rarity == kGoldRarity) return "gold";
  return upgrade_from ? "upgrade" : "new";
}

std::string SkillPick::reason() const {
  std::string line =
      fmt::format("+{} rank points for {} SP ({:.2f} per SP) · {}", gain, sp_cost, points_per_sp(),
                  candidate.conditions.empty() ? "any race" : join(candidate.conditions, ", "));
  if (std::abs(candidate.multiplier - 1) > 1e-9)
    line += fmt::format(" (x{})", candidate.multiplier);
  if (upgrade_from && candidate.skill.rarity != kGoldRarity) {
    line += " · upgrades " + *upgrade_from;
  } else if (upgrade_from && brings.empty()) {
    line += " · gold over " + *upgrade_from;
  }
  if (!brings.empty()) line += " · brings " + join(brings, " + ");
  return line;
}

SkillPickPlan skill_picks_for_rank(const SkillData& skills, const SkillPickInput& input) {
  std::vector<CandidateGroup> groups = skill_pick_candidates(skills, input);
  SkillPickPlan plan;
  for (const CandidateGroup& group : groups) {
    plan.eligible_count +=
        static_cast<size_t>(std::ranges::count_if(group.candidates, &SkillCandidate::eligible));
  }
  // Ends even without a limit, since each round takes at least one more skill. The limit counts
  // purchases, so one that brings prerequisites uses up a single place.
  while (input.limit == 0 || plan.picks.size() < input.limit) {
    const auto purchase = best_purchase(groups);
    if (!purchase) break;
    plan.picks.push_back(take(*purchase));
  }
  return plan;
}

}  // namespace velmor::roster
