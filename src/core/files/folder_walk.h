// Listing the files of a folder in an order that does not depend on the host.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace velmor {

// Component by component, ignoring letter case.
bool path_order_less(const Path& a, const Path& b);

// The regular files in a folder, and those at any depth below it, in that order. What cannot be
// read is left out, and a linked folder is not entered.
std::vector<Path> files_in(const Path& folder);
std::vector<Path> files_below(const Path& folder);

// A file or a folder that is no link to one.
bool is_real_file(const Path& path);
bool is_real_folder(const Path& path);

// Throws OsError.
std::string file_sha256_hex(const Path& path);

}  // namespace velmor
