#include "platform/signature_block.h"

namespace velmor::platform {
namespace {

constexpr size_t kLengthSize = 8;

}  // namespace

SignatureBlockPlace signature_block_place(std::string_view last_bytes, u64 file_size) {
  if (file_size < kSignatureTrailerSize || last_bytes.size() < kSignatureTrailerSize ||
      !last_bytes.ends_with(kSignatureMagic)) {
    return {};
  }
  const std::string_view length =
      last_bytes.substr(last_bytes.size() - kSignatureTrailerSize, kLengthSize);
  u64 size = 0;
  for (size_t index = kLengthSize; index-- > 0;) {
    size = (size << 8) | static_cast<u8>(length[index]);
  }
  const u64 room = file_size - kSignatureTrailerSize;
  if (size == 0 || size > room) return {.trailer = SignatureTrailer::Damaged};
  return {.trailer = SignatureTrailer::Present, .offset = room - size, .size = size};
}

std::string signature_trailer(u64 block_size) {
  std::string trailer;
  for (size_t index = 0; index < kLengthSize; ++index) {
    trailer.push_back(static_cast<char>((block_size >> (8 * index)) & 0xFF));
  }
  return trailer.append(kSignatureMagic);
}

bool is_program_image(std::string_view first_bytes) {
  return first_bytes.starts_with("MZ") || first_bytes.starts_with(
                                              "\x7F"
                                              "ELF");
}

}  // namespace velmor::platform
