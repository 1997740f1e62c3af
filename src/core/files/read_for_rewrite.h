// Reading a file in order to write it back changed, without ever losing what it held.
#pragma once

#include "core/files/files.h"
#include "core/files/set_aside.h"

namespace velmor {

// What `read` makes of the file; it answers an empty value for a missing one. When it
// throws for the file's content, the file is set aside and counts as empty; when the system refuses
// the read, that OsError passes, so that the file is not written over.
template <class Read>
auto read_for_rewrite(const Path& path, double now, Read read) -> decltype(read(path)) {
  try {
    return read(path);
  } catch (const OsError&) {
    throw;
  } catch (const Error&) {
    set_aside_damaged(path, now);
    return {};
  }
}

}  // namespace velmor
