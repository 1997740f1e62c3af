// Deflate in its three wrappings. Unpacking answers nothing for a damaged or cut stream, and for
// one that unpacks to more than `limit` bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor {

inline constexpr size_t kInflateLimit = size_t{1} << 30;

std::string zlib_deflate(std::string_view bytes, int level = 6);
std::optional<std::string> zlib_inflate(std::string_view bytes, size_t limit = kInflateLimit);
// The first `keep` bytes of a zlib stream, which is unpacked to its end to be checked; the rest is
// dropped as it comes, so that memory stays within `keep` whatever the stream unpacks to.
std::optional<std::string> zlib_inflate_head(std::string_view bytes, size_t keep);
std::string gzip_compress(std::string_view bytes, int level = 6);
std::optional<std::string> gzip_decompress(std::string_view bytes, size_t limit = kInflateLimit);
std::string raw_deflate(std::string_view bytes, int level = 6);
// The CRC-32 of the PNG, ZIP and gzip formats.
u32 crc32_of(std::string_view bytes);

}  // namespace velmor
