// A pal outing spends one of the outings that a pal card of the deck has unlocked.
#include "engines/simulator/legal_actions.h"
#include "engines/simulator/step_phases.h"
#include "platform/error.h"

namespace velmor::engines {
namespace {

constexpr i64 kPalOutingBond = 5;
constexpr i64 kOutingCommandType = 3;

bool slot_available(const SimState& state, std::size_t slot) {
  return state.card_unlocked[slot] == 1 && state.pal_outings_left[slot] >= 1;
}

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

}  // namespace

void pal_outing_action(StepContext& step) {
  SimState& state = step.state;
  state.count(ActionCount::pal_outings) += 1;
  if (const auto slot = pick_pal_slot(state, step.choices)) {
    if (step.world.plays(rule_bit::pal_outing_rows)) {
      throw Error("RuntimeError", "the career simulator has no pal outing table yet");
    }
    step.outcome.pal_card_id = state.snapshot.support_card_ids[*slot];
    i64& left = state.pal_outings_left[*slot];
    left -= 1;
    if (left <= 0) {
      state.card_unlocked[*slot] = 0;
    } else {
      raise_partner_bond(state.snapshot, *slot, kPalOutingBond);
    }
  }
  step.outcome.result = StepResultKind::pal_outing;
  step.outcome.spirit = command_spirit(state.snapshot, kOutingCommandType, {});
}

}  // namespace velmor::engines
