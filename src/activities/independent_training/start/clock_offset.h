// The learned difference between the game server's time texts and the local clock, kept in a small
// file so that a restart need not learn it again: {"offset": seconds}.
#pragma once

#include <optional>

#include "platform/files.h"

namespace velmor::activities {

// Nothing for a missing, unreadable or unusable file; the runner then starts without one.
std::optional<double> it_clock_offset_read(const Path& path);
// Failures are ignored: the offset is learned again at the next start.
void it_clock_offset_write(const Path& path, double offset);

}  // namespace velmor::activities
