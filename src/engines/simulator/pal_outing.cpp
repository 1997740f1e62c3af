// A pal outing spends one of the outings that a pal card of the deck has unlocked. Under the pal
// outing rule it pays the card's row for that outing (or the card's outing story when the event
// pool knows it) and may set off the card's follow-ups.
#include <algorithm>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/card_event_outcome.h"
#include "engines/simulator/event_outcome.h"
#include "engines/simulator/legal_actions.h"
#include "engines/simulator/skill_hints.h"
#include "engines/simulator/step_phases.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {
namespace {

constexpr i64 kOutingCommandType = 3;
constexpr i64 kPalChainCard = 30137;
constexpr i64 kPalChainCondition = 102;
constexpr std::array<double, 4> kFollowUpWeights{241, 101, 60, 33};  // a delay of 2 to 5 turns
constexpr i64 kShortestFollowUp = 2;
constexpr i64 kPalStoryClass = 5;

bool slot_available(const SimState& state, std::size_t slot) {
  return state.card_unlocked[slot] == 1 && state.pal_outings_left[slot] >= 1;
}

// Takes the requested slot if it lies in the deck and still has an outing. Otherwise it picks the
// slot with the most outings left, the lowest slot on a tie, and nothing when no slot is
// available.
std::optional<std::size_t> pick_pal_slot(const SimState& state, const SimStepInput& choices) {
  if (choices.pal_slot && *choices.pal_slot <= kDeckSlots - 1 &&
      slot_available(state, static_cast<std::size_t>(*choices.pal_slot))) {
    return static_cast<std::size_t>(*choices.pal_slot);
  }
  std::optional<std::size_t> best;
  for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
    if (!slot_available(state, slot)) continue;
    if (!best || state.pal_outings_left[slot] > state.pal_outings_left[*best]) best = slot;
  }
  return best;
}

void spend_outing(SimState& state, std::size_t slot) {
  i64& left = state.pal_outings_left[slot];
  left -= 1;
  // Locking the card with its last outing makes slot_available and outing_available stop counting
  // it.
  if (left <= 0) state.card_unlocked[slot] = 0;
}

// Maps the zero-based outing to a story id: card 30036 at index 2 gives 809006007, and card 30137
// at index 3 gives 830137020. Other cards, or an index past the stories, give none, and the table
// row is paid instead.
std::optional<i64> outing_story(i64 card, i64 index) {
  if (card == kPalChainCard) {
    constexpr std::array<i64, 5> kStories{830137005, 830137006, 830137007, 830137020, 830137021};
    if (index >= 0 && index < 5) return kStories[static_cast<std::size_t>(index)];
  }
  if (index < 0 || index > 3) return std::nullopt;
  if (card == 30036) return 809006005 + index;
  if (card == 20021) return 809004005 + index;
  return std::nullopt;
}

void add_hints(SimState& state, const SkillBook* book, const PalOutingRow& row) {
  if (book == nullptr) return;
  for (const auto& [group, rarity] : row.hints)
    hint_add(state.skill_state, *book, group, rarity, 1);
}

void apply_row(StepContext& step, std::size_t slot, const PalOutingRow& row) {
  SimState& state = step.state;
  CardEventOutcome outcome;
  outcome.spread_amount = row.spread_amount;
  outcome.spread_count = row.spread_count;
  outcome.stats = row.stats;
  outcome.skill_points = row.skill_points;
  outcome.vital = row.vital;
  outcome.bond = row.bond;
  // Each deck slot passes its own base, 8 for slot 0 and 16 for slot 1.
  const auto base = static_cast<u32>(8 * (slot + 1));
  apply_card_event_outcome(state, spread_gain_over_stats(outcome, state, base), slot, 0);
  // Motivation is not part of the card outcome built above, so it is added here and held to 1 to
  // 5.
  state.snapshot.motivation = std::clamp<i64>(state.snapshot.motivation + row.motivation, 1, 5);
  add_hints(state, step.world.gm().skill_book.get(), row);
}

// The card's outing story, when the event pool tells it; false when it does not.
bool run_story(StepContext& step, std::size_t slot, i64 story_id) {
  SimState& state = step.state;
  const GmWorldModel& gm = step.world.gm();
  if (!gm.events) return false;
  const std::optional<EventOptionStats> story = story_lookup(*gm.events, story_id);
  if (!story) return false;
  const ChoicePoint point{story_id, story->choices, story->default_option, kPalStoryClass};
  u16 available = 0;
  for (const EventOption& option : story->options) {
    // Option numbers start at 1 and bits at 0, so option 3 sets bit 2. Numbers outside 1 to 5 are
    // left out of the mask.
    if (option.option >= 1 && option.option <= 5) available |= u16(1u << (option.option - 1));
  }
  const i64 chosen = record_event_choice(state, point, available);
  // The recorded choice counts from 0 and a negative one means the default. If the story has no
  // option of that number, the next line tries the default again.
  const EventOption* option = story->option(chosen >= 0 ? chosen + 1 : story->default_option);
  if (option == nullptr) option = story->option(story->default_option);
  // Returns true although nothing was paid: the story is known, so the caller must not pay the
  // table row in its place. The same holds when no outcome is picked below.
  if (option == nullptr) return true;
  ConditionContext context;
  context.mood = state.snapshot.motivation;
  context.fans = state.snapshot.fans;
  if (!state.race_history.empty()) context.placement = state.race_history.back().place;
  // Index 3 keeps this draw apart from the variant draw at index 0 and the chain delay at index 1
  // of the same site.
  SimRng rng = step_rng(state, site::pal_outing, 3);
  const EventOutcome* outcome = pick_event_outcome(*option, context, sim_rng_uniform(rng));
  if (outcome == nullptr) return true;
  OutcomeBonus bonus;
  if (state.scenario_tables && slot < state.scenario_tables->event_bonus.size()) {
    bonus.vital_percent = state.scenario_tables->event_bonus[slot].first;
    bonus.effect_percent = state.scenario_tables->event_bonus[slot].second;
  }
  bonus.bond = true;
  bonus.position = slot;
  const OutcomeDeltas deltas = apply_event_outcome(state, gm.skill_book.get(), *outcome, bonus);
  state.skill_points_earned += deltas.skill_points;
  // The recount is needed only when the outcome taught a skill.
  if (deltas.skills_learned > 0) velocity_skill_recount(step.world, state);
  return true;
}

i64 follow_up_delay(SimRng& rng) {
  // The weights sum to 435, so the shortest delay of 2 turns comes up 241 times in 435, and the
  // last index, 3, gives 5 turns.
  return kShortestFollowUp + static_cast<i64>(sim_rng_weighted_pick(rng, kFollowUpWeights));
}

// Starts the delayed effects an outing can set off. The 30137 chain depends on that card being in
// the deck at the step's start, not on which card went out. A counter that is not 0 is left alone,
// so a running delay is never restarted.
void follow_ups(StepContext& step, std::size_t slot, i64 card, i64 index, i64 outings) {
  SimState& state = step.state;
  const SimSnapshot& s = state.snapshot;
  if (step.world.plays(rule_bit::pal_chain) && step.start.card_30137_slot &&
      !has_condition(s, kPalChainCondition) && state.condition_102_turns == 0) {
    SimRng rng = step_rng(state, site::pal_outing, 1);
    state.condition_102_turns = follow_up_delay(rng);
  }
  // These two cards set off their effect only on the last outing: with 5 outings that is index 4.
  // The state at the step's start decides whether the special condition was already there.
  const bool special = card == 30067 || card == 30081;
  if (special && step.world.plays(rule_bit::pal_cards) && index + 1 == outings &&
      !step.start.special_condition[slot] && state.card_effect_turns[slot] == 0) {
    SimRng rng = step_rng(state, site::card_chain, static_cast<u32>(0x13 + 8 * slot));
    state.card_effect_turns[slot] = follow_up_delay(rng);
  }
}

void outing_with_table(StepContext& step, std::size_t slot) {
  SimState& state = step.state;
  const i64 card = state.snapshot.support_card_ids[slot];
  const PalOutingCard& record = step.world.pal_outings.card(card);
  const i64 n = record.outings;
  // Turns outings left into the index of the current one: 5 in total with 3 left gives index 2.
  // The clamp keeps the index in range when more are left than the table knows, and gives 0 when
  // the table has none.
  const i64 index = std::clamp<i64>(n - state.pal_outings_left[slot], 0, std::max<i64>(n - 1, 0));
  if (static_cast<std::size_t>(index) < record.steps.size()) {
    const PalOutingStep& outing = record.steps[static_cast<std::size_t>(index)];
    const PalOutingRow* row = &outing.success;
    if (outing.variant) {
      SimRng rng = step_rng(state, site::pal_outing, 0);
      // The success row is taken when its chance exceeds the draw, so a chance of 0 always gives
      // the variant. Without a variant no number is drawn.
      if (!(outing.variant_chance > sim_rng_uniform(rng))) row = &*outing.variant;
    }
    const std::optional<i64> story = outing_story(card, index);
    if (!story || !run_story(step, slot, *story)) apply_row(step, slot, *row);
  }
  follow_ups(step, slot, card, index, n);
  // Spending comes after the index was read: done first, 3 left of 5 would become 2 and pay index
  // 3 instead of 2. The outing is spent even when the table has no step for it.
  spend_outing(state, slot);
  step.outcome.motivation_boost = true;
}

}  // namespace

void pal_outing_action(StepContext& step) {
  SimState& state = step.state;
  // The action is counted, and its result and spirit are set below, even when no slot has an
  // outing to spend.
  state.count(ActionCount::pal_outings) += 1;
  if (const auto slot = pick_pal_slot(state, step.choices)) {
    step.outcome.pal_card_id = state.snapshot.support_card_ids[*slot];
    if (step.world.plays(rule_bit::pal_outing_rows)) {
      outing_with_table(step, *slot);
    } else {
      spend_outing(state, *slot);
      // Read after the spending, so the card's last outing brings no bond here.
      if (state.pal_outings_left[*slot] > 0) bond_plus_five(state, *slot);
    }
  }
  step.outcome.result = StepResultKind::pal_outing;
  step.outcome.spirit = command_spirit(state.snapshot, kOutingCommandType, {});
}

}  // namespace velmor::engines
