// The readers that join event records to story ids: event page files and title blocks (both
// cached in the build's context), the title look-up inside one block of 1000 story ids, a
// support card's merged events, and the trainee and secret event look-ups. They throw
// TableFailure with the text of a malformed page file or a failed query.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/policy_tables/events/events_context.h"

namespace velmor::engines {

// kind "support" with a support card id, "chara" with a trainee card id.
std::optional<EventPage> event_page_load(EventsBuildContext& context, std::string_view kind,
                                         i64 id);
EventTitleBlock event_title_block(EventsBuildContext& context, i64 base);
// The story id whose title matches inside [base, base + 1000); a Japanese title of the alias table
// also finds its English row. An index of 0 counts as none.
std::optional<i64> event_title_index(EventsBuildContext& context, std::string_view title, i64 base);

// 800000000 + 1000 x the card id, or x the character id for a friend card (type 2).
i64 support_event_base(const EventsBuildContext& context, i64 card);

// The card's records of events.json with its page's events set over them.
DynValue support_event_map(EventsBuildContext& context, i64 card);
std::optional<DynValue> support_event_by_index(EventsBuildContext& context, i64 card, i64 index);
// The story id of the first event of that two-letter "event_type".
std::optional<i64> typed_event_title_index(const DynValue& events, EventsBuildContext& context,
                                           i64 base, std::string_view code);
// Every effect {"type": "condition"} with a true "condition_id", over the events in order.
std::vector<const DynValue*> condition_effects(const DynValue& events);
i64 effect_condition_id(const DynValue& effect);
const DynValue* json_get_if_object(const DynValue& value, std::string_view key);

// The event keys of a trainee card's map entry and page.
std::unordered_set<std::string> trainee_event_names(EventsBuildContext& context, i64 card);
std::optional<DynValue> trainee_event_lookup(EventsBuildContext& context, i64 story_id,
                                             std::string_view title, i64 card);
// The card's "secret" records with the story ids of their titles, by story id.
std::vector<std::pair<i64, DynValue>> secret_events_by_index(EventsBuildContext& context, i64 card);
// The story ids of [base, base + 1000) whose title is blank, ascending.
std::vector<i64> blank_event_text_indices(const MasterDbContext& handle, i64 base);
// The true "char_id" values of the effects of the given choices, in order.
std::vector<const DynValue*> effects_char_ids(const DynValue& choices);

}  // namespace velmor::engines
