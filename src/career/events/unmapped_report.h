// Everything that the game showed of an event which the outcome table does not know, kept so that
// the event can be added to the tables later.
#pragma once

#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::career {

// One file stands for all events of a character, a story and a number of options. The two texts
// come from the server, so the name keeps only their letters, digits and "-".
std::string unmapped_report_name(std::string_view chara, std::string_view story,
                                 size_t option_count);

DynValue unmapped_payload_build(const DynValue& event, const DynArray& options,
                                const DynArray& reward_rows, std::string_view event_name,
                                std::string_view story);

}  // namespace velmor::career
