/*
 * Answers picture requests for the world's cards with PNG files drawn on the spot. The path yields
 * a card id, the id picks three colours, and the pixels are packed into PNG chunks by hand. A path
 * that fits neither prefix, or an id the world lacks, gets a 404.
 */
#include "practice/outside/image_site.h"

#include <fmt/core.h>

#include <array>

#include "core/archive/compression.h"
#include "core/text/numbers.h"

namespace velmor::practice {
namespace {

// The site's card pictures are small; a real one is larger but of the same shape.
constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 52;
constexpr int kBorder = 3;
constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::string_view kSupportPrefix = "/images/umamusume/supports/support_card_s_";
constexpr std::string_view kTraineePrefix = "/images/umamusume/characters/thumb/chara_stand_";

std::string be32(u32 value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
  return out;
}

// The length counts the data alone, while the checksum covers the type as well, as PNG demands.
std::string chunk(std::string_view type, std::string_view data) {
  std::string typed = std::string(type) + std::string(data);
  return be32(static_cast<u32>(data.size())) + typed + be32(crc32_of(typed));
}

// 0 inside, 1 on the frame, 2 on the band across the middle.
int shade_at(int x, int y) {
  if (x < kBorder || y < kBorder || x >= kPictureWidth - kBorder || y >= kPictureHeight - kBorder)
    return 1;
  // Rows 8 to 15 and 32 to 39 take the band's colour.
  return y / 8 % 3 == 1 ? 2 : 0;
}

std::array<std::array<u8, 3>, 3> colours_of(int card_id) {
  // The unsigned product wraps at 32 bits, which spreads neighbouring ids over distant colours.
  const auto part = [&](int shift) { return static_cast<u8>((card_id * 2654435761u) >> shift); };
  return {{{part(0), part(8), part(16)}, {20, 20, 24}, {part(24), 200, 120}}};
}

std::optional<int> id_after(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix) || !path.ends_with(".png")) return std::nullopt;
  std::string_view rest = path.substr(prefix.size(), path.size() - prefix.size() - 4);
  // Only the digits after the last underscore count, so "1001_100101" gives 100101.
  if (const auto mark = rest.rfind('_'); mark != std::string_view::npos)
    rest = rest.substr(mark + 1);
  const auto id = parse_plain_int(rest);
  if (!id || *id <= 0 || *id > 99'999'999) return std::nullopt;
  return static_cast<int>(*id);
}

HttpAnswer picture(std::string bytes) {
  return {.status = 200, .headers = {{"Content-Type", "image/png"}}, .body = std::move(bytes)};
}

}  // namespace

std::string card_picture_png(int card_id, bool truecolour) {
  const auto colours = colours_of(card_id);
  std::string raw;
  for (int y = 0; y < kPictureHeight; ++y) {
    // PNG starts each row with a filter byte; 0 means unfiltered.
    raw.push_back('\0');
    for (int x = 0; x < kPictureWidth; ++x) {
      const int shade = shade_at(x, y);
      if (truecolour) {
        for (const u8 channel : colours[shade]) raw.push_back(static_cast<char>(channel));
      } else {
        raw.push_back(static_cast<char>(shade));
      }
    }
  }
  std::string header = be32(kPictureWidth) + be32(kPictureHeight);
  // Eight bits per sample, then colour type 2 for RGB or 3 for palette indexes. The palette must
  // come before the pixel data.
  header += std::string{8, static_cast<char>(truecolour ? 2 : 3), 0, 0, 0};
  std::string file(kSignature);
  file += chunk("IHDR", header);
  if (!truecolour) {
    std::string palette;
    for (const auto& colour : colours) palette.append(colour.begin(), colour.end());
    file += chunk("PLTE", palette);
  }
  file += chunk("IDAT", zlib_deflate(raw, 9));
  file += chunk("IEND", "");
  return file;
}

HttpAnswer image_site_exchange(const World& world, std::string_view path) {
  if (const auto id = id_after(path, kSupportPrefix); id && world.supports.contains(*id)) {
    // The support with the lowest id is sent in RGB and the others with a palette, so that both
    // forms occur.
    return picture(card_picture_png(*id, *id == world.supports.begin()->first));
  }
  if (const auto id = id_after(path, kTraineePrefix); id && world.trainees.contains(*id)) {
    return picture(card_picture_png(*id, false));
  }
  return {.status = 404, .headers = {{"Content-Type", "text/plain"}}, .body = "Not Found"};
}

}  // namespace velmor::practice
