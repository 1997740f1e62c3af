// Unpacking a ZIP archive into a folder, as plain files and folders that all stay inside it.
#pragma once

#include <string_view>

#include "platform/files.h"

namespace velmor {

// Writes every entry of `archive` below `folder`, which must exist. The names are checked first:
// one that is absolute, names a drive or climbs out with ".." refuses the whole archive before
// anything is written ("ZipError"). Links and other special entries come out as plain files.
// Throws Error for a damaged archive and OsError for a refused write.
void zip_extract(std::string_view archive, const Path& folder);

}  // namespace velmor
