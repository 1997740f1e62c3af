// Decides which option of an event to take. The first of these sources that has an opinion wins:
// the user's own pick, the preset's wishes when they override the table, the outcome table, the
// preset's wishes, and the scores of the rewards.
#pragma once

#include <string_view>

#include "career/events/event_book.h"
#include "career/events/event_recorder.h"

namespace velmor::career {

enum class PickSource { None, Override, Priority, Table, Scorer, Error };

// "override", "priority", "table", "scorer" or "error"; empty for none.
std::string_view pick_source_name(PickSource source);

// An event with what came with it.
struct OpenEvent {
  const DynValue& event;
  const DynArray& reward_rows;  // The game's preview; empty when it gave none.
  const DynValue& state;        // The career reply that held the event.
};

struct EventPickResult {
  DynValue record = {};  // How the decision came about; null for an event without options.
  i64 answer = 0;        // The send key of the chosen option.
  size_t position = 0;
  PickSource source = PickSource::None;
};

// Never fails: whatever goes wrong, the answer is the first option.
EventPickResult event_choice_pick(const EventBook& book, const EventRecorder& recorder,
                                  const OpenEvent& open, const DynValue& preset);

}  // namespace velmor::career
