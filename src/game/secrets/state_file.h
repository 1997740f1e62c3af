// Reading the small JSON files in which sign-ins and accounts keep their state.
#pragma once

#include "core/time/clock.h"
#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::game {

// The file's value, null when there is none. Throws when it is damaged, or stays unreadable for
// half a second.
DynValue json_file_read_retry(const Path& path, Clock& clock);

// The file's object; an empty one when it is missing, unreadable, damaged or no object. Only for
// content that can be had again.
DynValue json_object_file_load(const Path& path);

// The file's value, null when there is none. A damaged file is kept beside its place as
// "<name>.corrupt-<time>" and reads as missing. One that stays unreadable for half a second throws
// Error and is left untouched.
DynValue safe_json_read(const Path& path, Clock& clock);

}  // namespace velmor::game
