// English ordinal numbers.
#pragma once

#include <string>

#include "platform/types.h"

namespace velmor {

// "1st", "2nd", "11th", "23rd".
std::string ordinal_text(i64 number);

}  // namespace velmor
