/*
 * Takes an event from its id to its effect on the career. story_lookup finds the options,
 * outcome_context gathers what the guards read, pick_event_outcome draws one row of the chosen
 * option, and the apply functions write it into the state. The deltas they return for stats,
 * energy, mood and bond are measured after the limits, so the totals built from them show what
 * really landed.
 */
#include "engines/simulator/event_outcome.h"

#include <algorithm>

#include "engines/simulator/skill_hints.h"
#include "engines/simulator/skill_lookups.h"
#include "engines/simulator/stat_gains.h"
#include "engines/simulator/step_phases.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {
namespace {

constexpr i64 kCharmCondition = 8;
constexpr i64 kFavourCondition = 9;
constexpr i64 kFavourBonus = 2;
constexpr std::array<i64, 2> kScenarioPartners{102, 103};

bool is_otherwise(const OutcomeCondition& c) { return std::holds_alternative<OtherCases>(c); }

// Only a clear no rejects a row here, while matches_fully wants a clear yes for each guard. An
// empty list holds here but is not a full match.
bool all_hold(const ConditionContext& context, const std::vector<OutcomeCondition>& items) {
  for (const OutcomeCondition& item : items) {
    if (is_otherwise(item)) continue;
    if (eval_outcome_condition(item, context) == Verdict::no) return false;
  }
  return true;
}

bool matches_fully(const ConditionContext& context, const std::vector<OutcomeCondition>& items) {
  if (items.empty()) return false;
  return std::all_of(items.begin(), items.end(), [&](const OutcomeCondition& item) {
    return !is_otherwise(item) && eval_outcome_condition(item, context) == Verdict::yes;
  });
}

// Walks the rows, taking each weight off x until one exceeds what is left. With weights 3 and 1, u
// = 0.8 gives x = 3.2; the first row leaves 0.2 and the second is picked.
const EventOutcome* weighted(const std::vector<const EventOutcome*>& rows, double u) {
  if (rows.empty()) return nullptr;
  double total = 0;
  for (const EventOutcome* row : rows) total += row->weight;
  double x = u * total;
  for (const EventOutcome* row : rows) {
    if (row->weight > x) return row;
    x -= row->weight;
  }
  // Rounding can carry x past the last row, and weights that are all 0 never exceed it.
  return rows.back();
}

}  // namespace

// The first match wins, in this order: card events, trainee pools, generic trainee events, then
// the two scheduled maps. An id present in several places takes its story from the earliest.
std::optional<EventOptionStats> story_lookup(const EventPoolModel& pool, i64 event_id) {
  i64 key = event_id;
  const i64 suffix = event_id % 1000;
  // In this id range, events with these three endings are looked up by the ending alone, so
  // 501001715 is searched as 715.
  if (event_id >= 500000000 && event_id <= 599999999 &&
      (suffix == 715 || suffix == 720 || suffix == 724)) {
    key = suffix;
  }
  auto found_in = [&](const std::vector<EventOptionStats>& stories) -> const EventOptionStats* {
    for (const EventOptionStats& story : stories) {
      if (story.event_id == key) return &story;
    }
    return nullptr;
  };
  auto copy = [&](const EventOptionStats& story) {
    EventOptionStats found = story;
    // The copy carries the id that was asked for, since the stored one may be only the ending.
    found.event_id = event_id;
    return found;
  };
  for (const auto& [card, events] : pool.cards) {
    if (const EventOptionStats* s = found_in(events.chain)) return copy(*s);
    if (const EventOptionStats* s = found_in(events.chara)) return copy(*s);
  }
  for (const auto& [chara, stories] : pool.trainee_pools) {
    if (const EventOptionStats* s = found_in(stories)) return copy(*s);
  }
  if (const EventOptionStats* s = found_in(pool.generic_trainee)) return copy(*s);
  for (const auto* map : {&pool.scheduled_stories, &pool.scheduled_generic}) {
    const auto at = map->find(key);
    if (at != map->end()) return copy(at->second);
  }
  return std::nullopt;
}

// Strict means some row of the option matched fully, which rules out the rows marked as covering
// the other cases.
bool condition_items_hold(bool strict, const ConditionContext& context,
                          const std::vector<OutcomeCondition>& items) {
  const bool otherwise = std::any_of(items.begin(), items.end(), is_otherwise);
  if (otherwise && strict) return false;
  return all_hold(context, items);
}

// Rows for the other cases compete only while no row matches fully. If the guards reject every
// row, all of them compete again, so an option that has outcomes always yields one.
const EventOutcome* pick_event_outcome(const EventOption& option, const ConditionContext& context,
                                       double u) {
  const bool strict =
      std::any_of(option.outcomes.begin(), option.outcomes.end(),
                  [&](const EventOutcome& o) { return matches_fully(context, o.requirements); });
  std::vector<const EventOutcome*> passing;
  std::vector<const EventOutcome*> all;
  for (const EventOutcome& o : option.outcomes) {
    all.push_back(&o);
    if (condition_items_hold(strict, context, o.requirements)) passing.push_back(&o);
  }
  return weighted(passing.empty() ? all : passing, u);
}

// Card bonuses scale gains only; losses land as given. Every part of the outcome is applied to the
// state in place.
OutcomeDeltas apply_event_outcome(SimState& state, const SkillBook* book,
                                  const EventOutcome& outcome, const OutcomeBonus& bonus) {
  SimSnapshot& s = state.snapshot;
  OutcomeDeltas d;
  const i64 effect = bonus.effect_percent + 100;
  const i64 vital_scale = bonus.vital_percent + 100;
  // Both divisions drop the fraction, so the order matters. A value of 15 at scale 110 gives 16,
  // and an extra 10 percent of that adds 1, for 17.
  auto boosted = [&](i64 value, i64 scale) {
    const i64 first = value * scale / 100;
    return first + first * bonus.extra_percent / 100;
  };
  for (std::size_t i = 0; i < kStatCount; ++i) {
    const i64 before = s.stats[i];
    i64 g = outcome.stats[i];
    if (g > 0) g = boosted(g, effect);
    // A loss stops at 1. A gain goes through stat_gain_effective, which is given the current value
    // and the stat's maximum.
    s.stats[i] = g <= 0 ? std::max<i64>(before + g, 1)
                        : before + stat_gain_effective(g, before, s.max_stats[i]);
    d.stats[i] = s.stats[i] - before;
  }
  const i64 points =
      outcome.skill_points > 0 ? boosted(outcome.skill_points, effect) : outcome.skill_points;
  s.skill_point += points;
  d.skill_points = points;
  // The maximum moves before the energy does, so the energy gain below is limited by the new
  // maximum.
  s.max_vital = std::max<i64>(s.max_vital + outcome.max_vital, 1);
  const i64 vital = outcome.vital > 0 ? boosted(outcome.vital, vital_scale) : outcome.vital;
  const i64 old_vital = s.vital;
  s.vital = s.vital + vital < 0 ? 0 : std::min(s.vital + vital, s.max_vital);
  d.vital = s.vital - old_vital;
  const i64 old_mood = s.motivation;
  s.motivation = std::min<i64>(std::max<i64>(s.motivation + outcome.motivation, 1), 5);
  d.motivation = s.motivation - old_mood;
  if (outcome.bond > 0 && bonus.bond) {
    if (const auto at = partner_evaluation_index(s, bonus.position)) {
      const i64 old = s.evaluations[*at];
      // Condition 8 adds 2 to a bond gain. From 95, a gain of 5 would reach 102, stops at 100, and
      // the delta records 5.
      const i64 charm = has_condition(s, kCharmCondition) ? 2 : 0;
      s.evaluations[*at] = std::min<i64>(old + outcome.bond + charm, 100);
      d.bond = s.evaluations[*at] - old;
    }
  }
  // Removals come first, so a condition in both lists ends up held. The check before adding keeps
  // each id from being entered twice.
  for (const i64 id : outcome.conditions_removed) std::erase(s.chara_effect_ids, id);
  for (const i64 id : outcome.conditions_gained) {
    if (!has_condition(s, id)) s.chara_effect_ids.push_back(id);
  }
  // Without a skill book, hints and skills are skipped, but everything above has already been
  // applied.
  if (book == nullptr) return d;
  for (const HintGain& hint : outcome.hints)
    d.hint_levels += hint_add(state.skill_state, *book, hint.group_id, hint.rarity, hint.levels);
  for (const i64 id : outcome.skills) {
    const i32 at = book->index_of(id);
    if (at < 0) continue;
    std::vector<u8>& learned = state.skill_state.learned;
    const auto index = static_cast<std::size_t>(at);
    // Skills already learned are passed over, so skills_learned counts new ones only.
    if (index < learned.size() && learned[index] != 0) continue;
    skill_learn_mark(learned, book->skills, id);
    if (learned[index] != 0) d.skills_learned += 1;
  }
  return d;
}

PartnerOutcomeDeltas apply_event_outcome_with_partner(SimState& state, const SkillBook* book,
                                                      const EventOutcome& outcome,
                                                      std::size_t training_index) {
  // The training bonus is added to a copy, so the outcome table stays unchanged and the bonus
  // meets the same stat limits as the rest. The empty bonus passed on means no scaling and no bond
  // for a deck card.
  EventOutcome landed = outcome;
  if (training_index < kStatCount) landed.stats[training_index] += outcome.last_training_bonus;
  PartnerOutcomeDeltas result{apply_event_outcome(state, book, landed, {}), 0};
  if (!outcome.staff_present) return result;
  for (std::size_t partner = 0; partner < kScenarioPartners.size(); ++partner) {
    if (outcome.staff_kind != kScenarioPartners[partner]) continue;
    const auto at = evaluation_index(state.snapshot, kScenarioPartners[partner]);
    if (!at) break;
    const i64 old = state.snapshot.evaluations[*at];
    partner_bond_gain(state, partner, outcome.staff_amount);
    // Read back after the gain, so it includes the extra from condition 9 and reflects what the
    // bond really moved.
    result.partner_bond = state.snapshot.evaluations[*at] - old;
  }
  return result;
}

void partner_bond_gain(SimState& state, std::size_t partner, i64 amount) {
  if (partner >= kScenarioPartners.size()) return;
  const i64 favour = has_condition(state.snapshot, kFavourCondition) ? kFavourBonus : 0;
  raise_evaluation(state.snapshot, kScenarioPartners[partner], amount + favour);
}

void bond_plus_five(SimState& state, std::size_t position) {
  raise_partner_bond(state.snapshot, position, 5);
}

// A source outside the table is ignored. All stats share one column, so a gain of 10 with a loss
// of 4 adds 6.
void accumulate_outcome_totals(OutcomeTotals& totals, std::size_t source, const OutcomeDeltas& d) {
  if (source >= totals.size()) return;
  std::array<i64, 8>& row = totals[source];
  row[0] += 1;
  for (const i64 stat : d.stats) row[1] += stat;
  row[2] += d.skill_points;
  row[3] += d.vital;
  row[4] += d.motivation;
  row[5] += d.bond;
  row[6] += d.hint_levels;
  row[7] += d.skills_learned;
}

ConditionContext outcome_context(const SimState& state) {
  ConditionContext context;
  context.mood = state.snapshot.motivation;
  context.fans = state.snapshot.fans;
  // Before the first race the placement keeps its default.
  if (!state.race_history.empty()) context.placement = state.race_history.back().place;
  return context;
}

// The bits use the layout that record_event_choice tests, with option 1 at bit 0. If only options
// 1 and 3 have outcomes, the mask is 5.
u16 options_with_outcomes(const EventOptionStats& story, i64 last) {
  u16 available = 0;
  for (const EventOption& option : story.options) {
    if (option.option >= 1 && option.option <= last && !option.outcomes.empty()) {
      available = static_cast<u16>(available | (1u << (option.option - 1)));
    }
  }
  return available;
}

}  // namespace velmor::engines
