// ZIP archives held in memory.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmor {

// From an entry's name to its content.
using ZipEntries = std::map<std::string, std::string>;

// The same entries always give the same bytes.
std::string zip_write(const ZipEntries& entries);
// Nothing when the bytes are no archive. An entry that is damaged is left out.
std::optional<ZipEntries> zip_read(std::string_view archive);

}  // namespace velmor
