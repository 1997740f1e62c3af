// The hash of object keys.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace velmor {

// SipHash-1-3 under a key drawn once per process, so that no outside text can be built to collide.
u64 key_hash(std::string_view key) noexcept;

}  // namespace velmor
