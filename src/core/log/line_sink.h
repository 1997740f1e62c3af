// Where work that several callers share reports to: each caller has its own idea of the log.
#pragma once

#include <functional>
#include <string_view>

namespace velmor {

// Takes one line for the user.
using LineSink = std::function<void(std::string_view line)>;

}  // namespace velmor
