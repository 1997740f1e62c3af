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

}  // namespace velmor::engines
