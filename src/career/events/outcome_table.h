// Look-ups in the outcome table, which marks the options of known events "good" or "bad". One event
// has several story ids, so a record is also looked for by the event's name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "career/events/event_book.h"

namespace velmor::career {

// The records filed under the story, under the key "event:<name>", or with that event name, in
// this order. A record may appear twice.
std::vector<const DynValue*> event_record_candidates(const DynObject& table, std::string_view story,
                                                     std::optional<std::string_view> event_name);

// The story's own record when it has "outcomes"; else the only record of the same event under a
// sister story that does; else the story's own record, if there is one.
const DynValue* event_record_with_outcomes(const EventBook& book, const std::string& story,
                                           size_t option_count);

// What `marks` holds for an option: under its position, else under its select_index.
const std::string& option_text_of(const DynValue& marks, const DynArray& options, size_t position);

// The positions of the options marked "good"; without any, the first one not marked "bad", or 1.
std::vector<size_t> outcome_table_favourites(const DynValue& outcomes, const DynArray& options);

// The send keys of the options marked "bad". Never fails.
std::vector<i64> bad_options_of(const EventBook& book, const DynValue& event);

}  // namespace velmor::career
