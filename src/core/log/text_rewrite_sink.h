// Rewords the log events of one source before they are written, so that what the user reads in the
// log matches what the dashboard shows of the same event.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/log/log_sink.h"

namespace velmor {

// Hands every record named `record_name` on to `sink` with its message rewritten; everything else
// unchanged.
std::shared_ptr<LogSink> text_rewrite_log_sink(
    std::shared_ptr<LogSink> sink, std::string record_name,
    std::function<std::string(std::string_view)> rewrite);

}  // namespace velmor
