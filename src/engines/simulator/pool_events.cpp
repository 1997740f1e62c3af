// The trainee's own events after the action: now and then one of her random events after a
// training, and after an outing one of her outing stories (or a little rest instead).
#include <algorithm>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/event_outcome.h"
#include "engines/simulator/event_picks.h"
#include "engines/simulator/legal_actions.h"
#include "engines/simulator/skill_hints.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr double kRandomEventChance = 0.059744717365654836;
constexpr double kOutingEventChance = 0.8769230769230769;
constexpr i64 kLastEventTurn = 72;
constexpr i64 kRandomEventBase = 500000715;
constexpr i64 kStoryBase = 500000000;
constexpr i64 kEventClass = 3;
constexpr i64 kRestOuting = 726;
constexpr i64 kRestOutingVital = 5;
constexpr std::size_t kOutcomeSource = 5;

// The division drops the last two digits of the card id and the factor leaves three digits free
// for the story number: card 100101 gives 1001000, and with kRandomEventBase added the story id is
// 501001715.
i64 chara_part(const SimSnapshot& s) { return 1000 * (s.card_id / 100); }

// The option the event takes: the caller's pick among options with outcomes, else the default.
i64 event_option(SimState& state, const EventOptionStats& story, i64 fallback) {
  const u16 available = options_with_outcomes(story);
  const ChoicePoint point{story.event_id, std::clamp<i64>(story.choices, 0, 5), fallback,
                          kEventClass};
  const i64 chosen = record_event_choice(state, point, available);
  // The recorded choice counts from 0 and is negative when nothing was picked, while options count
  // from 1, hence the added one.
  return chosen >= 0 ? chosen + 1 : fallback;
}

// Lands a trainee event; the training just done gets the outcome's last-training bonus.
void land(StepContext& step, const EventOutcome& outcome, bool with_training) {
  SimState& state = step.state;
  // For an outing the slot passed is kStatCount instead of the slot just trained, so the outcome
  // is not tied to a training.
  const std::size_t training = with_training ? step.outcome.training_slot : kStatCount;
  const OutcomeDeltas d =
      apply_event_outcome_with_partner(state, step.world.gm().skill_book.get(), outcome, training)
          .deltas;
  state.skill_points_earned += d.skill_points;
  accumulate_outcome_totals(state.event_stats, kOutcomeSource, d);
  if (d.skills_learned > 0) velocity_skill_recount(step.world, state);
}

void random_trainee_event(StepContext& step) {
  SimState& state = step.state;
  const GmWorldModel& gm = step.world.gm();
  // These checks come before the first draw, so a turn that cannot have the event leaves without
  // asking for a generator.
  if (step.outcome.non_training || !step.world.plays(rule_bit::random_events) ||
      step.start.turn >= 73 || career::is_summer_camp(step.start.turn) || !gm.events) {
    return;
  }
  SimRng chance = step_rng(state, site::random_event, 0);
  if (!sim_rng_chance(chance, kRandomEventChance)) return;
  const auto story = story_lookup(*gm.events, kRandomEventBase + chara_part(state.snapshot));
  if (!story) return;
  const i64 option = event_option(state, *story, 2);
  SimRng pick = step_rng(state, site::random_event, 1);
  const double u = sim_rng_uniform(pick);
  const EventOption* chosen = story->option(option);
  // The option may be the fixed fallback 2, which the story need not have; then the choice has
  // been recorded but nothing lands.
  if (chosen == nullptr || chosen->outcomes.empty()) return;
  if (const EventOutcome* outcome = pick_event_outcome(*chosen, outcome_context(state), u)) {
    land(step, *outcome, true);
  }
}

// Each of the four named stories has a bit of its own, and every other id, kRestOuting included,
// shares bit 16.
u8 outing_bit(i64 id) {
  switch (id) {
    case 702: return 1;
    case 703: return 2;
    case 705: return 4;
    case 706: return 8;
    default: return 16;
  }
}

void outing_story(StepContext& step) {
  SimState& state = step.state;
  SimSnapshot& s = state.snapshot;
  const GmWorldModel& gm = step.world.gm();
  SimRng chance = step_rng(state, site::outing_event, 0);
  if (!sim_rng_chance(chance, kOutingEventChance)) return;
  const std::vector<i64> candidates =
      trainee_event_candidates(state.pool_event_bits, state.pool_event_count);
  if (candidates.empty()) return;
  SimRng pick = step_rng(state, site::outing_event, 1);
  const auto n = static_cast<i64>(candidates.size());
  // Scales the draw to an index: with 4 candidates, 0.6 gives 2.4 and so index 2. The minimum
  // keeps the index inside the list should the product round up to n.
  const auto at =
      std::min<i64>(static_cast<i64>(sim_rng_uniform(pick) * static_cast<double>(n)), n - 1);
  const i64 id = candidates[static_cast<std::size_t>(at)];
  // The bit is set before the story is looked up, so an outing whose story is not in the table
  // still marks it as used.
  state.pool_event_bits = static_cast<u8>(state.pool_event_bits | outing_bit(id));
  // The little rest has no story or options: it gives 5 vital, held at the maximum, so 98 of 100
  // becomes 100.
  if (id == kRestOuting) {
    s.vital = std::clamp<i64>(s.vital + kRestOutingVital, 0, s.max_vital);
    return;
  }
  const auto story = story_lookup(*gm.events, id + kStoryBase + chara_part(s));
  if (!story) return;
  // The fallback must be an option the story has where possible: its default, else its first
  // option, and 0 only when it has none.
  const i64 fallback = story->option(story->default_option) != nullptr
                           ? story->default_option
                           : (story->options.empty() ? 0 : story->options.front().option);
  const i64 option = event_option(state, *story, fallback);
  SimRng outcome_draw = step_rng(state, site::outing_event, 2);
  const double u = sim_rng_uniform(outcome_draw);
  const EventOption* chosen = story->option(option);
  if (chosen == nullptr) chosen = story->option(story->default_option);
  if (chosen == nullptr) return;
  if (const EventOutcome* outcome = pick_event_outcome(*chosen, outcome_context(state), u)) {
    land(step, *outcome, false);
  }
}

}  // namespace

void step_pool_events(StepContext& step) {
  random_trainee_event(step);
  if (step.action.kind != SimActionKind::outing || career::is_summer_camp(step.start.turn)) return;
  if (step.world.plays(rule_bit::outing_events) && step.world.gm().events &&
      step.state.snapshot.turn <= kLastEventTurn) {
    outing_story(step);
  }
  // Counts every outing outside the summer camp, even when the chance failed or no candidate was
  // left. The count is handed to trainee_event_candidates on later outings, so it must not be tied
  // to a story having landed.
  step.state.pool_event_count += 1;
}

}  // namespace velmor::engines
