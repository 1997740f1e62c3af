// When the game sends no preview of an event's rewards, the "details" of the outcome table stand in
// for it. They are turned into reward rows of the game's shape, so that nothing else need care.
#pragma once

#include <string>

#include "career/events/event_book.h"

namespace velmor::career {

// The rows of the first record of the event that yields any. Throws for malformed details.
DynArray kb_reward_rows_build(const EventBook& book, const std::string& story);

}  // namespace velmor::career
