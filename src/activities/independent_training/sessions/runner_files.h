// How the runner keeps its small JSON files: strict JSON, a byte-order mark and CRLF tolerated on
// reading; written whole, without indentation and with CRLF, through the one durable write.
#pragma once

#include <optional>
#include <string_view>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::activities {

struct ItFileRead {
  std::optional<DynValue> document;  // Nothing for a missing or unreadable file.
  bool unreadable = false;           // There is a file, but it doesn't read as JSON.
};
ItFileRead it_runner_file_read(const Path& path);
// A failure is only traced, as "<what> <path> not written: <error>".
void it_runner_file_write(const Path& path, const DynValue& document, std::string_view what);

}  // namespace velmor::activities
