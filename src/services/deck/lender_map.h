// The players from whom the user wants to borrow each support card: one JSON object from the card
// id, as decimal text, to a list of viewer ids. Written whole, so a reader sees the old file or the
// new one.
#pragma once

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::services {

Path lender_map_path(const Path& folder);
// A missing, unreadable or damaged file, or one that holds no object, reads as an empty map.
DynValue lender_map_read(const Path& folder);
// For a change of the map: as lender_map_read, but a file that is there and cannot be read throws
// OsError, so that it is never replaced as if it were empty.
DynValue lender_map_read_for_update(const Path& folder);
// Throws Error with the system's words when the folder or the file cannot be written.
void lender_map_save(const Path& folder, const DynValue& map);

}  // namespace velmor::services
