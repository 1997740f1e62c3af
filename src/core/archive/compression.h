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
std::string gzip_compress(std::string_view bytes, int level = 6);
std::optional<std::string> gzip_decompress(std::string_view bytes, size_t limit = kInflateLimit);
std::string raw_deflate(std::string_view bytes, int level = 6);

}  // namespace velmor
