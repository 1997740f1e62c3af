// Small readers shared by the diagnostics: files of one kind in a folder, the newest of them, the
// tail of a text file, and bytes turned into text. None of them fails because of the file system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace velmor::services {

// The entries whose name ends with the suffix, in any case. Folders are listed too.
std::vector<Path> list_files_with_suffix(const Path& folder, std::string_view suffix);
// The regular file written last; of equal times the first in the list.
std::optional<Path> newest_file(const std::vector<Path>& paths);
// Seconds since 1970 of the last write, links followed; 0 when unknown or before 1970.
double modified_seconds(const Path& path);
// The last `count` lines, or the one line "<unable to read NAME: ERROR>".
std::vector<std::string> file_tail_lines(const Path& path, size_t count);
// Invalid UTF-8 becomes U+FFFD, CR LF and CR become LF.
std::string text_from_bytes_lossy(std::string_view bytes);
// The file's name as text.
std::string file_name_text(const Path& path);

}  // namespace velmor::services
