// The short names of the fixed-width integers that the whole program uses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmor {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i32 = std::int32_t;
using i64 = std::int64_t;
__extension__ using i128 = __int128;
__extension__ using u128 = unsigned __int128;
using std::size_t;

}  // namespace velmor
