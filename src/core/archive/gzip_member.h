// One gzip member at a time, for streams of several members in a row: each member's header, deflate
// data and trailer are checked, and the reader says how much input the member took.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "core/archive/compression.h"

namespace velmor {

enum class GzipFault {
  kEndedEarly,    // the input stopped inside the header, the data or the trailer
  kBadHeader,     // no gzip magic, a method other than deflate, or reserved flags set
  kFieldTooLong,  // a name or comment of more than 65535 bytes
  kChecksum,      // the header CRC, the trailer's CRC-32 or its length disagrees
  kCorruptData,   // the deflate data cannot be unpacked
  kTooLarge,      // the member unpacks to more than the limit
};

struct GzipMember {
  std::string plain;
  size_t used = 0;  // bytes of input, header to trailer
};

// Reads the member that begins `bytes`. Never throws for damaged input.
std::variant<GzipMember, GzipFault> gzip_member_read(std::string_view bytes,
                                                     size_t limit = kInflateLimit);

}  // namespace velmor
