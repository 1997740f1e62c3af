// Keeping a file that cannot be used, so that its name is free for a new one.
#pragma once

#include "platform/files.h"

namespace velmor {

// Renames "name.json" to "name.corrupt-<seconds of now>.json" and answers the new path. A file that
// was set aside earlier is never replaced. Throws OsError.
Path set_aside_damaged(const Path& path, double now);

}  // namespace velmor
