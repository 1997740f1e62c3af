// How a log line lists ids: decimal, in square brackets, with ", " between them.
#pragma once

#include <span>
#include <string>

#include "platform/types.h"

namespace velmor::engines {

std::string id_list_text(std::span<const i64> ids);

}  // namespace velmor::engines
