/*
 * Decodes 8-bit palette PNG files to RGBA pixels and encodes RGBA pixels as PNG. Decoding collects
 * the chunks, checks the header, inflates the image data, then undoes each row's filter with the
 * help of the row above before looking its bytes up in the palette. Rows therefore have to be
 * handled from top to bottom. Encoding is simpler: unfiltered rows go into a single compressed
 * data chunk.
 */
#include "services/reports/palette_png.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "core/archive/compression.h"

namespace velmor::services {
namespace {

constexpr u8 kPaletteColour = 3;
constexpr u8 kRgbaColour = 6;
constexpr int kStripCompression = 6;

// Big-endian, as PNG stores its numbers. The caller makes sure that four bytes are there. Without
// the cast to u8, a byte from 0x80 up could be sign-extended and overwrite the higher bits.
u32 read_u32(std::string_view bytes, size_t offset) {
  u32 value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<u8>(bytes[offset + i]);
  return value;
}

void append_u32(std::string& out, u32 value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>(value >> shift & 0xFF));
}

// The three views point into the file's bytes and must not outlive them. The image data is a copy,
// since PNG may split one compressed stream over several IDAT chunks.
struct PngParts {
  std::string_view header;
  std::string_view palette;
  std::string_view transparency;
  std::string data;
  bool has_data = false;
};

PngParts png_parts(std::string_view file) {
  PngParts parts;
  size_t offset = kPngSignature.size();
  // The offset never passes the file's size, so the subtraction can't wrap. That holds from the
  // start only because palette_png_decode has checked the signature first.
  while (file.size() - offset >= 8) {
    const u32 length = read_u32(file, offset);
    const std::string_view type = file.substr(offset + 4, 4);
    // Compared by subtraction, so that a huge length can't overflow a sum. A chunk that runs past
    // the end is dropped and ends the scan; the chunks before it are kept.
    if (length > file.size() - offset - 8) break;
    const std::string_view data = file.substr(offset + 8, length);
    offset += 8 + length;
    offset = std::min(offset + 4, file.size());  // the CRC, which is not checked
    if (type == "IHDR") parts.header = data;
    if (type == "PLTE") parts.palette = data;
    if (type == "tRNS") parts.transparency = data;
    if (type == "IDAT") {
      parts.data.append(data);
      parts.has_data = true;
    }
    if (type == "IEND") break;
  }
  return parts;
}

// Picks the neighbour closest to left + above - upper_left. For 10, 20 and 15 the estimate is 15,
// so upper_left wins. Ties go to left, then above; the PNG standard fixes this order, and another
// one would garble pictures.
u8 paeth(int left, int above, int upper_left) {
  const int estimate = left + above - upper_left;
  const int to_left = std::abs(estimate - left);
  const int to_above = std::abs(estimate - above);
  const int to_upper_left = std::abs(estimate - upper_left);
  if (to_left <= to_above && to_left <= to_upper_left) return static_cast<u8>(left);
  return static_cast<u8>(to_above <= to_upper_left ? above : upper_left);
}

// Undoes a row's filter in place, one byte per pixel. False for an unknown filter.
bool unfilter(u8 filter, std::vector<u8>& row, const std::vector<u8>& previous) {
  // Runs left to right because row[x - 1] must already be restored. `previous` has to be the
  // restored row above, of the same length. Sums wrap at 256, as the format requires: 200 + 100
  // gives 44.
  for (size_t x = 0; x < row.size(); ++x) {
    const int left = x > 0 ? row[x - 1] : 0;
    const int above = previous[x];
    const int upper_left = x > 0 ? previous[x - 1] : 0;
    switch (filter) {
      case 0: break;
      case 1: row[x] = static_cast<u8>(row[x] + left); break;
      case 2: row[x] = static_cast<u8>(row[x] + above); break;
      case 3: row[x] = static_cast<u8>(row[x] + (left + above) / 2); break;
      case 4: row[x] = static_cast<u8>(row[x] + paeth(left, above, upper_left)); break;
      default: return false;
    }
  }
  return true;
}

// With 256 entries, any byte is a valid index. Indexes beyond the palette give black, and those
// beyond the transparency list are opaque. A trailing partial colour is ignored: 7 palette bytes
// make 2 colours.
std::array<std::array<u8, 4>, 256> palette_table(const PngParts& parts) {
  std::array<std::array<u8, 4>, 256> table{};
  for (size_t i = 0; i < table.size(); ++i) {
    const bool coloured = i < parts.palette.size() / 3;
    for (size_t channel = 0; channel < 3; ++channel) {
      table[i][channel] = coloured ? static_cast<u8>(parts.palette[3 * i + channel]) : 0;
    }
    table[i][3] = i < parts.transparency.size() ? static_cast<u8>(parts.transparency[i]) : 255;
  }
  return table;
}

}  // namespace

std::optional<RgbaPicture> palette_png_decode(std::string_view file) {
  if (!file.starts_with(kPngSignature)) return std::nullopt;
  const PngParts parts = png_parts(file);
  const std::string_view header = parts.header;
  // The size test has to come first, as it keeps the reads of bytes 8 (bit depth), 9 (colour type)
  // and 12 (interlacing) in range.
  if (header.size() < 13 || header[8] != 8 || header[9] != kPaletteColour || header[12] != 0) {
    return std::nullopt;
  }
  const u32 width = read_u32(header, 0);
  const u32 height = read_u32(header, 4);
  // The limits are tested before anything is allocated from these numbers; they hold the pixel
  // buffer to 8192 × 2048 × 4 bytes, which is 64 MiB.
  if (width == 0 || height == 0 || parts.palette.empty() || !parts.has_data ||
      width > kMostPictureWidth || height > kMostPictureHeight) {
    return std::nullopt;
  }
  // Only the bytes that the rows read are kept; whatever the stream holds beyond them is dropped.
  const size_t stride = size_t{width} + 1;
  const auto pixels = zlib_inflate_head(parts.data, stride * height);
  if (!pixels) return std::nullopt;

  const auto palette = palette_table(parts);
  RgbaPicture picture{
      .width = width, .height = height, .rgba = std::string(size_t{width} * height * 4, '\0')};
  // The first row has no row above it, and PNG filters count that one as zeros.
  std::vector<u8> previous(width, 0);
  for (size_t r = 0; r < height; ++r) {
    const size_t start = r * stride;
    if (start >= pixels->size()) return std::nullopt;
    const u8 filter = static_cast<u8>((*pixels)[start]);
    const size_t available = std::min<size_t>(width, pixels->size() - start - 1);
    // A short row can only be the last of the data, and if more rows should follow, the next start
    // check fails the decode. Where a short row is accepted, its missing pixels keep the zeros of
    // the buffer and stay transparent, because the copy below stops at `available`.
    if (available < width && !(filter == 0 || (filter == 1 && width < 2))) return std::nullopt;
    std::vector<u8> row(pixels->begin() + static_cast<std::ptrdiff_t>(start + 1),
                        pixels->begin() + static_cast<std::ptrdiff_t>(start + 1 + available));
    row.resize(width, 0);
    if (!unfilter(filter, row, previous)) return std::nullopt;
    for (size_t x = 0; x < available; ++x) {
      const auto& colour = palette[row[x]];
      picture.rgba.replace((r * width + x) * 4, 4, reinterpret_cast<const char*>(colour.data()), 4);
    }
    previous = std::move(row);
  }
  return picture;
}

// The CRC covers the type and the data but not the length, so those two are joined before it is
// taken.
std::string png_chunk(std::string_view type, std::string_view data) {
  std::string chunk;
  append_u32(chunk, static_cast<u32>(data.size()));
  std::string typed(type);
  typed.append(data);
  chunk.append(typed);
  append_u32(chunk, crc32_of(typed));
  return chunk;
}

// `rgba` must hold width × height × 4 bytes, which is not checked here. Each row gets a leading
// zero byte, filter type "none": a picture 2 wide and 3 high gives 3 × (8 + 1) = 27 bytes to
// compress.
std::string rgba_png_encode(const RgbaPicture& picture) {
  const size_t row_bytes = size_t{picture.width} * 4;
  std::string raw;
  raw.reserve((row_bytes + 1) * picture.height);
  for (size_t r = 0; r < picture.height; ++r) {
    raw.push_back('\0');
    raw.append(picture.rgba, r * row_bytes, row_bytes);
  }
  std::string header;
  append_u32(header, picture.width);
  append_u32(header, picture.height);
  header.append({8, static_cast<char>(kRgbaColour), 0, 0, 0});
  std::string file(kPngSignature);
  file += png_chunk("IHDR", header);
  file += png_chunk("IDAT", zlib_deflate(raw, kStripCompression));
  file += png_chunk("IEND", "");
  return file;
}

}  // namespace velmor::services
