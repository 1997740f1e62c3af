// Makes the log call the product by one name, whichever a forwarded text uses.
#pragma once

#include <memory>

#include "core/log/log_sink.h"

namespace velmor {

// Hands every text on to `sink` with "Velmor" in place of "Dovrel".
std::shared_ptr<LogSink> product_word_log_sink(std::shared_ptr<LogSink> sink);

}  // namespace velmor
