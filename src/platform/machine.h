// What tells this machine from others.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace velmor::platform {

// 48 bits that stay the same from launch to launch. A machine without an identity of its own gets
// random ones with bit 40 set.
u64 machine_node();

// For example "linux".
std::string_view platform_name();

// Whether the program runs with the rights of the machine's administrator.
bool is_administrator();

}  // namespace velmor::platform
