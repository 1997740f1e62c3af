// A cheap way to notice that files have changed.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace velmor {

// Twelve hexadecimal digits over the names, times and sizes of those files that exist.
std::string files_fingerprint(const std::vector<Path>& paths);

}  // namespace velmor
