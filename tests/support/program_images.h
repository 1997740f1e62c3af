// Made-up program images: the least bytes that the readers of a program file accept.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor {

// Writes `value` little-endian into `width` bytes at `offset`.
void bytes_put(std::string& bytes, size_t offset, u64 value, size_t width);

// A 64-bit ELF image whose only sections are the version note and the section names.
std::string made_up_elf(std::string_view version);

}  // namespace velmor
