// The common frame of a system call. Private to the platform layer.
#pragma once

#include <cerrno>
#include <string>

#include "platform/error.h"

namespace velmor::platform {

// Repeats the call while a signal interrupts it, and throws its failure as OsError.
template <class Call>
auto checked_call(Call&& call, const std::string& path = {}) {
  for (;;) {
    const auto result = call();
    if (result >= 0) return result;
    if (errno != EINTR) throw OsError(errno, path);
  }
}

}  // namespace velmor::platform
