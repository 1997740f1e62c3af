// The hash of object keys.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace velmor {

// SipHash-1-3 under a key drawn once per process, so that no outside text can be built to collide.
u64 key_hash(std::string_view key) noexcept;

// SipHash-1-3 of `bytes` under a fixed key, for values that must stay the same across runs.
u64 sip_hash_13(std::string_view bytes, u64 key0, u64 key1) noexcept;

}  // namespace velmor
