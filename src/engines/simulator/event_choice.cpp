// The option an event of the step takes: the caller's pick for that event when it names an option
// on offer, else the event's default. Every event that offered a real choice is logged in order.
#include <bit>

#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr u8 kUsePick = 1;
constexpr u8 kOptionLimit = 5;

bool offers(u16 available_options, i64 index) {
  return index >= 0 && index < kOptionLimit && ((available_options >> index) & 1) != 0;
}

}  // namespace

i64 record_event_choice(SimState& state, const ChoicePoint& context, u16 available_options) {
  if (std::popcount(static_cast<unsigned>(available_options & 0x1f)) < 2) {
    state.choiceless_events += 1;
    return -1;
  }
  if (state.step_events.size() >= kMaxStepEvents) {
    state.events_over_limit += 1;
    return -1;
  }
  ChoiceLogEntry entry;
  entry.context = context;
  entry.default_index = context.default_choice - 1;
  entry.default_valid =
      context.default_choice >= 1 && context.default_choice <= context.choice_count;
  const u16 pick = state.step_options[state.step_events.size()];
  entry.pick_mode = static_cast<u8>(pick & 0xff);
  entry.pick_index = static_cast<u8>(pick >> 8);
  if (entry.pick_mode == kUsePick && offers(available_options, entry.pick_index)) {
    entry.chosen_index = entry.pick_index;
  } else {
    if (entry.pick_mode == kUsePick) state.invalid_picks += 1;
    entry.chosen_index = entry.default_valid != 0 ? entry.default_index : -1;
  }
  state.step_events.push_back(entry);
  return entry.chosen_index;
}

}  // namespace velmor::engines
