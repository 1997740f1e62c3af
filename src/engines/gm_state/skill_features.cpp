/*
 * Describes the trainee's skill position in one state: what is owned and hinted, what the points
 * could buy, and how near the evolutions are. The entry point lists owned skills and hints afresh,
 * then copies the last computed figures from the decision's cache or computes them anew. The flags
 * come last on each call, since they read the plans and depend on more of the state than the cache
 * key holds. The cache keeps a single result, reused only when the key is equal and each evolution
 * condition asked for it still gets the same answer.
 */
#include "engines/gm_state/skill_features.h"

#include <algorithm>

#include "engines/gm_state/feature_cache.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/sim_data/evolution_readiness.h"
#include "engines/simulator/legal_actions.h"
#include "engines/simulator/skill_lookups.h"
#include "engines/simulator/skill_plan.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {
namespace {

constexpr i64 kDiscountCondition = 7;
constexpr i64 kLastUniqueId = 199999;
constexpr i64 kChangedPoints = 60;
constexpr int kRaceActionFlag = 6;

using EvolutionChecks = std::vector<std::pair<i64, u8>>;

// The evolution test of the state, with every condition it was asked recorded.
EvolutionTest recorded_test(const SimWorld& world, const SimState& state, EvolutionChecks& log) {
  // The returned test writes to the log by reference, so the log must outlive it. False answers
  // are recorded as well as true ones, because either kind can change the figures when it flips.
  EvolutionTest ready = evolution_condition_check(world.gm(), state);
  return [ready = std::move(ready), &log](i64 condition) {
    const bool answer = ready(condition);
    log.emplace_back(condition, answer ? 1 : 0);
    return answer;
  };
}

// While a hull is built, cost and value are totals counted from nothing; in the returned steps
// they are the increase over the hull point before.
struct HullStep {
  i64 cost = 0;
  i64 value = 0;
  i64 skill_id = 0;
};

// The upper hull of (cost, value) per skill group: what a fractional buyer could get per point.
std::vector<HullStep> hull_steps(const SimSkills& skills, const SkillBook& book,
                                 const SkillTrainee& trainee) {
  std::vector<HullStep> steps;
  for (const auto& [group, members] : book.skills_by_group) {
    std::vector<HullStep> points;
    for (i32 index : members) {
      const SkillOffer offer = skill_offer(skills, book, trainee, index);
      if (offer.ok && offer.price > 0 && offer.value > 0)
        points.push_back(
            {offer.price, offer.value, book.skills[static_cast<std::size_t>(index)].id});
    }
    // At equal cost the highest value comes first, so the others at that cost add no value and are
    // skipped below. Kept costs therefore rise strictly, and each step costs at least 1.
    std::sort(points.begin(), points.end(), [](const HullStep& a, const HullStep& b) {
      if (a.cost != b.cost) return a.cost < b.cost;
      if (a.value != b.value) return a.value > b.value;
      return a.skill_id < b.skill_id;
    });
    std::vector<HullStep> kept{{0, 0, 0}};
    for (const HullStep& p : points) {
      if (p.value <= kept.back().value) continue;
      // The origin is never removed. With (100, 50) kept and (200, 200) arriving, 50 * 200 is not
      // above 200 * 100, so the first point goes and one step of (200, 200) remains. With (100,
      // 100) and (200, 150), 20000 is above 15000 and both stay.
      while (kept.size() >= 2) {
        const HullStep& a = kept[kept.size() - 2];
        const HullStep& b = kept.back();
        // b stays only when it lies strictly above the line from a to p.
        const __int128 lhs = static_cast<__int128>(b.value - a.value) * (p.cost - a.cost);
        const __int128 rhs = static_cast<__int128>(p.value - a.value) * (b.cost - a.cost);
        if (lhs > rhs) break;
        kept.pop_back();
      }
      kept.push_back(p);
    }
    for (std::size_t k = 1; k < kept.size(); ++k)
      steps.push_back(
          {kept[k].cost - kept[k - 1].cost, kept[k].value - kept[k - 1].value, kept[k].skill_id});
  }
  // Best value per point first, compared by cross products in 128 bits so that no division rounds.
  // Slopes fall along a hull, so the steps of one group keep their order.
  std::sort(steps.begin(), steps.end(), [](const HullStep& a, const HullStep& b) {
    const __int128 lhs = static_cast<__int128>(a.value) * b.cost;
    const __int128 rhs = static_cast<__int128>(b.value) * a.cost;
    if (lhs != rhs) return lhs > rhs;
    if (a.cost != b.cost) return a.cost < b.cost;
    return a.skill_id < b.skill_id;
  });
  return steps;
}

// Takes whole steps in the order of hull_steps, then a share of the first that does not fit, and
// stops. With 250 points and steps (100, 100) and (200, 120), the bound is 100 + 120 * 150 / 200 =
// 190. Negative points count as none.
i64 value_bound(const std::vector<HullStep>& steps, i64 skill_points) {
  i64 budget = std::max<i64>(skill_points, 0), bound = 0;
  for (const HullStep& step : steps) {
    if (step.cost <= budget) {
      budget -= step.cost;
      bound += step.value;
      continue;
    }
    bound += static_cast<i64>(static_cast<__int128>(step.value) * budget / step.cost);
    break;
  }
  return bound;
}

void offer_figures(GmSkillFeatures& out, const SimSkills& skills, const SkillBook& book,
                   const SkillTrainee& trainee) {
  std::vector<i64> costs;
  // The unique-level loop reads the book and the learned list side by side, so it must end with
  // the shorter one.
  const std::size_t rows = std::min(book.skills.size(), skills.learned.size());
  for (std::size_t i = 0; i < book.skills.size(); ++i) {
    const SkillOffer offer = skill_offer(skills, book, trainee, static_cast<i32>(i));
    if (offer.ok && offer.price > 0) costs.push_back(offer.price);
  }
  std::sort(costs.begin(), costs.end());
  out.cheapest_cost = costs.empty() ? 0 : costs.front();
  out.offer_count = static_cast<i64>(costs.size());
  // Needs the sorted costs, and counts a price equal to the points as affordable: 90, 120, 120 and
  // 200 with 120 points give 3.
  out.affordable_count =
      std::upper_bound(costs.begin(), costs.end(), out.skill_points) - costs.begin();
  for (std::size_t i = 0; i < rows; ++i) {
    if (book.skills[i].id <= kLastUniqueId)
      out.unique_level = std::max<i64>(out.unique_level, skills.learned[i]);
  }
  const VelocityList ranking = velocity_skill_list(skills, book, trainee, 0);
  out.ranking_cost = ranking.picks.empty() ? 0 : ranking.picks.back().running_price;
}

// Evolutions of the trainee's card that are ready and add rating, and the share of their
// condition groups that hold.
void evolution_figures(GmSkillFeatures& out, const SimSkills& skills, const SkillBook& book,
                       const SkillTrainee& trainee, const EvolutionTest& ready) {
  i64 groups = 0, satisfied = 0;
  for (const SkillBookEvolution& e : book.evolutions) {
    if (e.card_id != trainee.card_id) continue;
    // Conditions that share a num form one group. A group holds when one of its conditions is
    // ready, and the evolution needs all its groups; one without conditions passes at once.
    std::vector<i64> group_ids;
    for (u64 c = e.conditions_begin; c < e.conditions_end && c < book.conditions.size(); ++c)
      group_ids.push_back(book.conditions[c].num);
    std::sort(group_ids.begin(), group_ids.end());
    group_ids.erase(std::unique(group_ids.begin(), group_ids.end()), group_ids.end());
    bool all_ready = true;
    for (i64 group : group_ids) {
      bool any = false;
      for (u64 c = e.conditions_begin; c < e.conditions_end && c < book.conditions.size(); ++c) {
        if (book.conditions[c].num == group && ready(book.conditions[c].id)) {
          any = true;
          break;
        }
      }
      // The loop goes on after a failed group, because the share below counts the groups of each
      // evolution of the card, even where the base skill is not owned.
      ++groups;
      satisfied += any ? 1 : 0;
      all_ready = all_ready && any;
    }
    const bool base_owned =
        e.base_index < skills.learned.size() && skills.learned[e.base_index] != 0;
    if (!base_owned || e.rank > trainee.talent_level || !all_ready) continue;
    // Only ids in the unique range are valued at their learned level; any other base skill counts
    // as level 1.
    const i64 base_level =
        book.skills[e.base_index].id <= kLastUniqueId ? skills.learned[e.base_index] : 1;
    const i64 gain = skill_value(book.skills, static_cast<i32>(e.evolved_index), 1, trainee) -
                     skill_value(book.skills, static_cast<i32>(e.base_index), base_level, trainee);
    if (gain > 0) ++out.ready_evolutions;
  }
  // In thousandths and rounded down, so 2 of 3 groups give 666.
  out.evolution_readiness = groups == 0 ? 0 : satisfied * 1000 / groups;
}

bool checks_still_hold(const EvolutionChecks& checks, const EvolutionTest& ready) {
  return std::all_of(checks.begin(), checks.end(), [&](const auto& check) {
    return (ready(check.first) ? 1 : 0) == check.second;
  });
}

// The cached plans and figures; the two lists are this state's own.
void copy_figures(GmSkillFeatures& out, const GmSkillFeatures& cached) {
  // The lists are moved out first because the assignment replaces the whole record. The skill
  // points are replaced too, but by the same number, since they are part of the matched key.
  std::vector<i64> owned = std::move(out.owned_skill_ids);
  std::vector<std::pair<i64, u8>> hints = std::move(out.hint_levels);
  out = cached;
  out.owned_skill_ids = std::move(owned);
  out.hint_levels = std::move(hints);
}

// Expects out.skill_points to be set already, as the affordable count, the bound and the bundle
// all read it.
void compute(GmSkillFeatures& out, const SimWorld& world, const SimState& state,
             const SkillBook& book, const SimSkills& skills, EvolutionChecks& checks) {
  const SkillTrainee trainee = skill_trainee(state.snapshot);
  const EvolutionTest ready = recorded_test(world, state, checks);
  offer_figures(out, skills, book, trainee);
  out.value_bound = value_bound(hull_steps(skills, book, trainee), out.skill_points);
  out.plan_top = skill_purchase_option_plan(world, state, 1);
  out.plan_ratio = skill_purchase_option_plan(world, state, 2);
  out.plan_bundle = skill_purchase_option_plan(world, state, 3);
  SkillPlanScratch scratch;
  const SkillPlan bundle =
      skill_purchase_plan(skills, book, trainee, out.skill_points, EvolutionTest{}, scratch);
  out.bundle_cost = bundle.cost;
  out.bundle_value = bundle.value;
  evolution_figures(out, skills, book, trainee, ready);
  out.rating = evaluation_score(skills, book, trainee, state.snapshot.stats);
  // A condition may be asked by several evolutions; without duplicates, a later lookup tests each
  // one once.
  std::sort(checks.begin(), checks.end());
  checks.erase(std::unique(checks.begin(), checks.end()), checks.end());
}

i64 hint_total(const SimSkills& skills) {
  i64 total = 0;
  for (u8 level : skills.hint_levels) total += level;
  return total;
}

bool race_turn(const SimWorld& world, const SimState& state) {
  const i64 turn = state.snapshot.turn;
  const auto& turns = state.no_placement_turns;
  // The legality mask is worked out only when neither the state's listed turns nor the three fixed
  // turns settle the answer.
  if (std::find(turns.begin(), turns.end(), turn) != turns.end()) return true;
  if (turn == 24 || turn == 48 || turn == 72) return true;
  return mask_allows(legal_action_mask(world.modelled, world.rule_switch, state), kRaceActionFlag);
}

void flags(GmSkillFeatures& out, const SimWorld& world, const SimState& state,
           const std::optional<SkillPointSummary>& summary) {
  const bool ended = state.finished != 0;
  // Option 0 stays open even in a finished state; the others need a plan and an unfinished one.
  out.option_open = {1, 0, 0, 0};
  if (!ended) {
    out.option_open[1] = out.plan_top ? 1 : 0;
    out.option_open[2] = out.plan_ratio ? 1 : 0;
    out.option_open[3] = out.plan_bundle ? 1 : 0;
  }
  out.race_turn = race_turn(world, state) ? 1 : 0;
  // True on turns 1, 7, 13 and so on.
  out.review_turn = state.snapshot.turn % 6 == 1 ? 1 : 0;
  if (!summary) return;
  // Hints count only when their total rises, while the owned skills count on any difference in the
  // fingerprint. Points must have grown by 60 or more: from 200, 260 is a change and 259 is not.
  const bool changed = summary->hint_total < hint_total(state.skill_state) ||
                       summary->owned_fingerprint != owned_skill_fingerprint(state.skill_state) ||
                       out.skill_points >= summary->skill_points + kChangedPoints;
  out.skills_changed = summary->recorded == 1 ? (changed ? 1 : 0) : 1;
  const bool any_plan = out.plan_top || out.plan_ratio || out.plan_bundle;
  // Tested first, so that no change or special turn can make the flag 1 when there is nothing to
  // buy.
  if (ended || !any_plan) {
    out.review_due = 0;
  } else if (summary->recorded == 0) {
    out.review_due = 1;
  } else {
    out.review_due = changed || out.race_turn != 0 || out.review_turn != 0 ? 1 : 0;
  }
}

}  // namespace

// Adds up the row numbers of the learned skills, counted from 1 so that row 0 matters: rows 0 and
// 2 give 1 + 3 = 4. A higher level on a skill already owned leaves the sum as it was.
i64 owned_skill_fingerprint(const SimSkills& skills) {
  i64 sum = 0;
  for (std::size_t i = 0; i < skills.learned.size(); ++i)
    if (skills.learned[i] != 0) sum += static_cast<i64>(i) + 1;
  return sum;
}

GmSkillFeatures gm_skill_features(const SimWorld& world, const SimState& state,
                                  const std::optional<SkillPointSummary>& summary,
                                  GmFeatureCache& cache) {
  GmSkillFeatures out;
  out.skill_points = state.snapshot.skill_point;
  const std::shared_ptr<const SkillBook>& book = world.gm().skill_book;
  if (book) {
    const SimSkills& s = state.skill_state;
    for (std::size_t i = 0; i < s.learned.size() && i < book->skills.size(); ++i)
      if (s.learned[i] != 0) out.owned_skill_ids.push_back(book->skills[i].id);
    std::sort(out.owned_skill_ids.begin(), out.owned_skill_ids.end());
    for (std::size_t slot = 0; slot < s.hint_levels.size(); ++slot)
      if (s.hint_levels[slot] != 0)
        out.hint_levels.emplace_back(static_cast<i64>(slot), s.hint_levels[slot]);

    SkillSituation key{
        .skills = s, .skill_points = out.skill_points, .stats = state.snapshot.stats};
    const auto& held = state.snapshot.chara_effect_ids;
    key.discount = std::find(held.begin(), held.end(), kDiscountCondition) != held.end();
    // The computation prices with the key's copy of the skills, so the flag must be set there
    // before the lookup and the call.
    key.skills.discount = key.discount;
    const EvolutionTest ready = evolution_condition_check(world.gm(), state);
    if (cache.last_skills && cache.last_skills->key == key &&
        checks_still_hold(cache.last_skills->evolution_checks, ready)) {
      ++cache.counters.skill_hits;
      cache.counters.skill_rechecked += cache.last_skills->evolution_checks.size();
      copy_figures(out, cache.last_skills->result);
    } else {
      ++cache.counters.skill_misses;
      EvolutionChecks checks;
      compute(out, world, state, *book, key.skills, checks);
      // Stored before the flags are set, so the entry carries none of this state's flags to a
      // later hit. The key is moved only now, after the computation has finished reading its
      // skills.
      cache.last_skills = SkillResultEntry{std::move(key), std::move(checks), out};
    }
  }
  flags(out, world, state, summary);
  return out;
}

}  // namespace velmor::engines
