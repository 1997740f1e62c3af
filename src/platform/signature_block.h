// Where a program file keeps the signature of its own bytes on systems that have no code signing
// of their own: a signature block appended to the file, then a trailer of the block's length (eight
// bytes, least significant first) and a magic. The block signs every byte before it. Readers here
// only find it; checking it is the update's.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor::platform {

inline constexpr std::string_view kSignatureMagic = "VLMSIG01";
inline constexpr size_t kSignatureTrailerSize = 16;

enum class SignatureTrailer {
  Absent,   // the file does not end in one: it carries no signature
  Damaged,  // it names a block that cannot lie in the file
  Present,
};

struct SignatureBlockPlace {
  SignatureTrailer trailer = SignatureTrailer::Absent;
  u64 offset = 0;  // where the block starts: the signed bytes are those before it
  u64 size = 0;
};

// From the file's last bytes (all of them when it is shorter than a trailer) and its size.
SignatureBlockPlace signature_block_place(std::string_view last_bytes, u64 file_size);

// The trailer that follows a block of this size.
std::string signature_trailer(u64 block_size);

// Whether the bytes open a program this system can run: "MZ" or ELF.
bool is_program_image(std::string_view first_bytes);

}  // namespace velmor::platform
