// The PNG reading and writing that the deck strip of a career report needs: 8-bit palette pictures
// in, one RGBA picture out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor::services {

// The largest card picture, and the largest strip.
inline constexpr u32 kMostPictureWidth = 8192;
inline constexpr u32 kMostPictureHeight = 2048;

struct RgbaPicture {
  u32 width = 0;
  u32 height = 0;
  std::string rgba;  // width × height × 4 bytes, row by row
};

// Nothing for a file that is no 8-bit, non-interlaced palette PNG within the limits, or whose data
// is damaged.
std::optional<RgbaPicture> palette_png_decode(std::string_view file);
// Throws Error when compression fails.
std::string rgba_png_encode(const RgbaPicture& picture);

// Length, type, data and CRC.
std::string png_chunk(std::string_view type, std::string_view data);

inline constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

}  // namespace velmor::services
