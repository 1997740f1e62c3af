// Moving a damaged file out of the way without losing it.
#pragma once

#include <string_view>

#include "platform/files.h"

namespace velmor {

// Renames the file to "<name>.<label>-<stamp>", with "-2", "-3" and so on added while that name is
// taken, and answers the new path. Throws OsError.
Path file_keep_aside(const Path& path, std::string_view label, std::string_view stamp);

}  // namespace velmor
