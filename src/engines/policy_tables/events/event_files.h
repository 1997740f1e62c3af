// The event data files of the table build's root folder: the event maps of events.json,
// jp_events.json and character_event_data.json, the names of the event page files and the trainee
// cards of voz_data.json. These files are written by programs, so they are read with the strict
// JSON reader (folder_json_read).
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "platform/files.h"
#include "platform/types.h"

namespace velmor::engines {

// Merges the entities of one event data file into `map` (entity key -> event key -> record):
// the records of "sections" and of the six category lists, a later record replacing one of the
// same key in its place. A file that cannot be read or parsed adds nothing.
void event_categories_merge(DynValue& map, const Path& file);

// Every entry name of a folder, in listing order; "<path>: <error>" when it cannot be listed.
Outcome<std::vector<std::string>> folder_file_names(const Path& folder);
// The ids of the names "support_<digits>.json", in list order.
std::vector<i64> support_page_ids(std::span<const std::string> names);
// The digit runs of the names "chara_<digits>.json", as written.
std::vector<std::string> chara_page_ids(std::span<const std::string> names);
// The card id of every entry with a true "cardId": the first integer of its text form, else 0.
std::vector<i64> voz_card_ids(const DynValue& entries);

// {"choices": [{"name": "Continue", "effects": []}]}: an event without usable data.
DynValue default_event_value();

}  // namespace velmor::engines
