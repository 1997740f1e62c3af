// The stories a trainee meets at fixed turns as the new turn begins, the turn-55 event that her
// fans and her bond with the scenario partner decide, and the fan checks of turns 51 and 72.
#include <algorithm>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/event_outcome.h"
#include "engines/simulator/skill_hints.h"
#include "engines/simulator/step_phases.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {
namespace {

constexpr i64 kStoryClass = 4;
constexpr std::size_t kStatsRecord = 4;
constexpr i64 kTurn55 = 55;
constexpr i64 kPartner = 102;
constexpr i64 kPartnerBond = 60;

// skill_points is what a shortfall pays; a passed check raises a learned skill instead.
struct FanCheck {
  i64 turn;
  i64 fans;
  i64 skill_points;
};
constexpr std::array<FanCheck, 2> kFanChecks{{{51, 60000, 20}, {72, 120000, 20}}};

// The cards whose trainee runs against lower fan bars.
bool lower_bar(const SimSnapshot& s) {
  // Ids 105200 to 105299 qualify: 105299 gives 99 and passes, 105300 gives 100 and does not.
  const i64 offset = s.card_id - 105200;
  return offset >= 0 && offset <= 99;
}

// Applies one outcome to the state, then books the deltas that came back. The velocity skills are
// recounted only when a skill was learned, since the learned list decides that count.
void land(StepContext& step, const EventOutcome& outcome) {
  SimState& state = step.state;
  const OutcomeDeltas d = apply_event_outcome(state, step.world.gm().skill_book.get(), outcome, {});
  state.skill_points_earned += d.skill_points;
  accumulate_outcome_totals(state.event_stats, kStatsRecord, d);
  if (d.skills_learned > 0) velocity_skill_recount(step.world, state);
}

bool raise_own_skill(const StepContext& step, SimState& state) {
  const SkillBook* book = step.world.gm().skill_book.get();
  return book != nullptr && level_up_first_learned_skill(*book, state.skill_state);
}

void story_event(StepContext& step, const ScheduledEvent& row) {
  SimState& state = step.state;
  const EventOptionStats& story = row.stats;
  // The row index goes into the draw's place, so stories with different indices on one turn draw
  // apart. u is taken before the choice is recorded, so the choice cannot shift it.
  SimRng rng = step_rng(state, site::scheduled_story, static_cast<u32>(row.index));
  const double u = sim_rng_uniform(rng);
  const i64 count = std::clamp<i64>(story.choices, 0, 5);
  const u16 available = options_with_outcomes(story, count);
  const EventOption* fallback = story.option(story.default_option);
  // A default number that matches no option gives way to the first option listed.
  if (fallback == nullptr && !story.options.empty()) fallback = &story.options.front();
  const i64 default_number = fallback ? fallback->option : 0;
  const ChoicePoint point{story.event_id, count, default_number, kStoryClass};
  const i64 chosen = record_event_choice(state, point, available);
  // chosen counts from 0 and option numbers from 1. With default 2, a chosen 1 is the default
  // itself, while a chosen 2 takes option 3; a negative value keeps the default.
  const bool forced = chosen >= 0 && chosen != default_number - 1;
  const EventOption* option = forced ? story.option(chosen + 1) : fallback;
  if (option == nullptr || option->outcomes.empty()) return;
  if (const EventOutcome* outcome = pick_event_outcome(*option, outcome_context(state), u)) {
    land(step, *outcome);
  }
}

void turn_55_event(StepContext& step) {
  SimState& state = step.state;
  SimSnapshot& s = state.snapshot;
  const auto bond = evaluation_index(s, kPartner);
  // The bar is 70000 fans, or 60000 for the lower-bar cards, and the bond must be 60 or more. The
  // index is tested before it is used, since the partner may be missing from the lists.
  const bool good = s.fans >= (lower_bar(s) ? 60000 : 70000) && !s.eval_target_ids.empty() &&
                    bond && s.evaluations[*bond] >= kPartnerBond;
  if (good) {
    s.motivation = std::min<i64>(s.motivation + 1, 5);
    const bool raised = raise_own_skill(step, state);
    OutcomeDeltas d;
    d.motivation = 1;
    d.skills_learned = raised ? 1 : 0;
    accumulate_outcome_totals(state.event_stats, kStatsRecord, d);
    return;
  }
  EventOutcome bad;
  bad.skill_points = 25;
  bad.vital = -5;
  land(step, bad);
}

void fan_checks(StepContext& step) {
  SimState& state = step.state;
  for (const FanCheck& check : kFanChecks) {
    if (check.turn != state.snapshot.turn) continue;
    // Only turn 51 has a lower bar: 45000 fans pass there for card 105201, while a card outside
    // the range needs 60000. Turn 72 asks 120000 of everyone.
    const i64 bar = check.turn == 51 && lower_bar(state.snapshot) ? 40000 : check.fans;
    if (state.snapshot.fans < bar) {
      EventOutcome short_of_fans;
      short_of_fans.skill_points = check.skill_points;
      land(step, short_of_fans);
      continue;
    }
    const bool raised = raise_own_skill(step, state);
    state.event_stats[kStatsRecord][0] += 1;
    if (raised) state.event_stats[kStatsRecord][7] += 1;
  }
}

}  // namespace

void step_scheduled_events(StepContext& step) {
  SimState& state = step.state;
  const i64 turn = state.snapshot.turn;
  if (state.scenario_tables) {
    // Closing rows go first because they belong to the turn just ended: a closing row of turn 30
    // plays when turn 31 begins, ahead of the other rows of turn 31.
    for (const bool closing : {true, false}) {
      for (const ScheduledEvent& row : state.scenario_tables->scheduled_events) {
        if (row.rule != closing) continue;
        if ((closing ? row.turn + 1 : row.turn) == turn) story_event(step, row);
      }
    }
  }
  if (step.world.plays(rule_bit::turn_55_event) && turn == kTurn55) turn_55_event(step);
  fan_checks(step);
}

}  // namespace velmor::engines
