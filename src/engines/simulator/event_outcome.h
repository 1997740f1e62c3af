// How a fitted event lands in a simulated career: which outcome of the chosen option happens
// (the rows whose guards hold, weighed by how often they were seen), and what it does to stats,
// skill points, energy, mood, bonds, conditions, hints and skills.
#pragma once

#include <optional>

#include "engines/sim_data/event_option_stats.h"
#include "engines/sim_data/event_pool_model.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct SkillBook;

// The story of an event id among the pool's card and trainee events; none when it has none.
std::optional<EventOptionStats> story_lookup(const EventPoolModel& pool, i64 event_id);

bool condition_items_hold(bool strict, const ConditionContext& context,
                          const std::vector<OutcomeCondition>& items);
// What an outcome's guards read of the career: mood, fans and the place of the last race.
ConditionContext outcome_context(const SimState& state);
// The options 1 to last that have outcomes, as bits 0 to last - 1: the ones a caller may pick.
u16 options_with_outcomes(const EventOptionStats& story, i64 last = 5);
// One outcome of the option drawn with u in [0, 1); none for an option without outcomes.
const EventOutcome* pick_event_outcome(const EventOption& option, const ConditionContext& context,
                                       double u);

struct OutcomeDeltas {
  std::array<i64, kStatCount> stats{};
  i64 skill_points = 0;
  i64 vital = 0;
  i64 motivation = 0;
  i64 bond = 0;
  i64 hint_levels = 0;
  i64 skills_learned = 0;
};
// Percent bonuses of the card that brought the event; the bond goes to its deck position.
struct OutcomeBonus {
  i64 vital_percent = 0;
  i64 effect_percent = 0;
  i64 extra_percent = 0;
  bool bond = false;
  std::size_t position = 0;
};
OutcomeDeltas apply_event_outcome(SimState& state, const SkillBook* book,
                                  const EventOutcome& outcome, const OutcomeBonus& bonus);
// A trainee event's outcome: the training just done (0-4; 5 or more for none) gets the outcome's
// last-training bonus, and a scenario partner named by the outcome gets its bond.
struct PartnerOutcomeDeltas {
  OutcomeDeltas deltas;
  i64 partner_bond = 0;
};
PartnerOutcomeDeltas apply_event_outcome_with_partner(SimState& state, const SkillBook* book,
                                                      const EventOutcome& outcome,
                                                      std::size_t training_index);

// The scenario partners' bonds: partner 0 is 102, partner 1 is 103; condition 9 adds 2.
void partner_bond_gain(SimState& state, std::size_t partner, i64 amount);
// The bond of the deck card at that position rises by 5, capped at 100.
void bond_plus_five(SimState& state, std::size_t position);

// What the events of one source (chain, character, off, trainee, scheduled, trainee outing) did
// over a career: how many landed, then their stat, skill point, energy, mood, bond, hint and
// skill deltas summed.
using OutcomeTotals = std::array<std::array<i64, 8>, 6>;
void accumulate_outcome_totals(OutcomeTotals& totals, std::size_t source, const OutcomeDeltas& d);

}  // namespace velmor::engines
