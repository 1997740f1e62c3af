/*
 * Looks up the evolutions listed for the trainee's card and fills one progress record for each of
 * the first two, leaving a record at its defaults when no entry exists. skill_evolution_progress
 * gathers what the entries share (priced skills, trainee, rule context) and hands it to describe,
 * which asks condition_count about every condition the rules know and folds the answers into
 * groups. Within a group one met condition is enough; a ready evolution needs every counted group
 * met.
 */
#include "engines/simulator/evolution_progress.h"

#include <algorithm>

#include "engines/gm_world/gm_world_model.h"
#include "engines/sim_data/evolution_readiness.h"
#include "engines/sim_data/race_tables.h"
#include "engines/sim_data/race_track_index.h"
#include "engines/simulator/skill_lookups.h"

namespace velmor::engines {
namespace {

constexpr std::size_t kDescribed = 2;
// The progress and met arrays of EvolutionProgress have three places, so a higher cap here would
// write past them.
constexpr std::size_t kMaxGroups = 3;

const UpgradeCount* reply_row(const SimState& state, i64 condition_id) {
  for (const UpgradeCount& row : state.upgrade_progress) {
    if (row.condition_id == condition_id) return &row;
  }
  return nullptr;
}

struct Count {
  double now = 0;
  double target = 1;
  bool evaluated = false;
};

// Chooses the source of a condition's count. With `live` the reply's row wins; otherwise the rule
// is evaluated, and the row serves as a fallback that is marked not evaluated. With neither, the
// count is 0 of the rule's target.
Count condition_count(const career::EvolutionCondition& condition, i64 id,
                      const EvolutionContext& context, bool live) {
  const UpgradeCount* row = reply_row(context.state, id);
  if (live && row != nullptr) {
    return {static_cast<double>(row->current_count),
            static_cast<double>(std::max<i64>(row->total_count, 1)), true};
  }
  const i64 target = evolution_rule_target(condition.rule);
  if (const auto value = evolution_rule_progress(condition.rule, context)) {
    i64 now = *value;
    // A career tally takes the larger of both counts: 2 from the rule and 5 in the row give 5.
    if (condition.career_tally && row != nullptr) now = std::max(now, row->current_count);
    return {static_cast<double>(now), static_cast<double>(target), true};
  }
  if (row != nullptr) {
    return {static_cast<double>(row->current_count),
            static_cast<double>(std::max<i64>(row->total_count, 1)), false};
  }
  return {0, static_cast<double>(target), false};
}

void describe(const career::EvolutionEntry& e, const career::EvolutionRules& rules,
              const SkillBook& book, const SimSkills& priced, const SkillTrainee& trainee,
              const EvolutionContext& context, bool live, EvolutionProgress& r) {
  const SimState& state = context.state;
  r.present = true;
  r.rank_ok = trainee.talent_level >= e.rank;
  if (const i32 b = book.index_of(e.base_skill_id); b >= 0) {
    const auto base = static_cast<std::size_t>(b);
    // The bounds check makes a skill beyond the end of the learned list count as not learned.
    r.base_learned =
        base < state.skill_state.learned.size() && state.skill_state.learned[base] != 0;
    const auto pair = static_cast<std::size_t>(book.skills[base].group_rarity_index);
    r.base_hint = pair < priced.hint_levels.size() ? priced.hint_levels[pair] : 0;
    if (const SkillOffer offer = skill_offer(priced, book, trainee, b); offer.ok) {
      r.on_offer = true;
      r.price = offer.price;
    }
    if (const i32 v = book.index_of(e.evolved_skill_id); v >= 0) {
      r.value_gain =
          skill_value(book.skills, v, 1, trainee) - skill_value(book.skills, b, 1, trainee);
    }
  }
  const std::size_t groups = std::min(e.condition_groups.size(), kMaxGroups);
  r.groups = static_cast<i64>(groups);
  r.all_evaluable = true;
  for (std::size_t g = 0; g < groups; ++g) {
    bool evaluable = false;
    for (const i64 id : e.condition_groups[g]) {
      const auto found = rules.conditions.find(id);
      if (found == rules.conditions.end()) continue;
      const Count c = condition_count(found->second, id, context, live);
      evaluable = evaluable || c.evaluated;
      // A target below 1 is raised to 1, which avoids a division by zero and keeps a count of 0
      // from meeting the condition.
      const double target = std::max(c.target, 1.0);
      // The group shows its furthest condition: 3 of 4 beside 1 of 2 gives 0.75, and the group
      // stays unmet.
      r.progress[g] = std::max(r.progress[g], std::clamp(c.now / target, 0.0, 1.0));
      if (c.now >= target) r.met[g] = 1;
    }
    r.all_evaluable = r.all_evaluable && evaluable;
    if (r.met[g] != 0) ++r.groups_met;
  }
  // An entry without condition groups is not ready, although 0 of 0 groups would compare equal.
  r.ready = r.rank_ok && !e.condition_groups.empty() && r.base_learned && r.groups == r.groups_met;
}

}  // namespace

std::array<EvolutionProgress, 2> skill_evolution_progress(const GmWorldModel& world,
                                                          const SimState& state, bool live) {
  return skill_evolution_progress(world, evolution_catalogue(), state, live);
}

std::array<EvolutionProgress, 2> skill_evolution_progress(const GmWorldModel& world,
                                                          const career::EvolutionRules& rules,
                                                          const SimState& state, bool live) {
  std::array<EvolutionProgress, 2> out{};
  if (!world.skill_book) return out;
  const SkillBook& book = *world.skill_book;
  const auto list = rules.evolutions_by_card.find(state.snapshot.card_id);
  if (list == rules.evolutions_by_card.end()) return out;
  SimSkills priced = state.skill_state;
  priced.discount = skill_discount_held(state.snapshot);
  const SkillTrainee trainee = skill_trainee(state.snapshot);
  static const RaceTrackRows kNoTracks;
  const EvolutionContext context{state, book, race_tables(),
                                 world.race_tracks ? *world.race_tracks : kNoTracks};
  for (std::size_t i = 0; i < kDescribed && i < list->second.size(); ++i) {
    describe(rules.evolutions[list->second[i]], rules, book, priced, trainee, context, live,
             out[i]);
  }
  return out;
}

}  // namespace velmor::engines
