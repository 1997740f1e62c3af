/*
 * Collects the pictures for a career report as in-memory files. The trainee's picture comes from
 * the icon folders, or else from the card's own image; the deck's cards and the friend card are
 * resolved to image paths, decoded, and pasted side by side into one PNG. Deck images that are
 * missing or cannot be decoded are skipped, so the strip closes up without holes. Both pictures
 * are optional, and the result may hold either, both or neither.
 */
#include "services/reports/career_art.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/files/files.h"
#include "core/value/value.h"
#include "data/files/file_names.h"
#include "platform/files.h"
#include "services/reports/palette_png.h"

namespace velmor::services {
namespace {

// Counts paths, not decoded pictures: a file that fails to decode still uses up one of the eight
// places.
constexpr size_t kMostCardsTried = 8;
constexpr u32 kCardGap = 8;  // pixels between cards
// The character of a trainee card is its id without the last two digits.
constexpr i64 kCardsPerCharacter = 100;

bool is_webp(std::string_view bytes) {
  // A WebP file starts with "RIFF", four bytes of size, then "WEBP". The length test comes first
  // because substr throws when its start lies past the end.
  return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP";
}

std::optional<ArtFile> trainee_icon(const Path& base, i64 card) {
  const i64 chara = card / kCardsPerCharacter;
  const Path icons = base / "public" / "ui2" / "voz-icons";
  // From the most exact picture to the most general. Card 100102 gives character 1001 and tries
  // 1001_100102.webp, then 1001_100101.webp, then chara-sq/1001.webp; the first readable WebP
  // wins.
  const Path choices[] = {
      icons / "icon" / fmt::format("{}_{}.webp", chara, card),
      icons / "icon" / fmt::format("{}_{}.webp", chara, chara * kCardsPerCharacter + 1),
      icons / "chara-sq" / fmt::format("{}.webp", chara)};
  for (const Path& choice : choices) {
    auto bytes = attempt([&] { return read_file_bytes(choice); });
    if (bytes && is_webp(*bytes))
      return ArtFile{fmt::format("trainee-{}.webp", card), std::move(*bytes)};
  }
  return std::nullopt;
}

std::string unavailable(std::string_view why) {
  return fmt::format("career art unavailable ({}) - sending the report without it", why);
}

std::optional<ArtFile> deck_strip(const std::vector<Path>& paths) {
  std::vector<RgbaPicture> pictures;
  for (size_t i = 0; i < std::min(paths.size(), kMostCardsTried); ++i) {
    const auto bytes = attempt([&] { return read_file_bytes(paths[i]); });
    if (!bytes) continue;
    if (auto picture = palette_png_decode(*bytes)) pictures.push_back(std::move(*picture));
  }
  if (pictures.empty()) return std::nullopt;

  u32 tile_width = 0;
  u32 tile_height = 0;
  for (const RgbaPicture& picture : pictures) {
    tile_width = std::max(tile_width, picture.width);
    tile_height = std::max(tile_height, picture.height);
  }
  // Each tile brings a gap and the last gap is taken off again: three tiles 100 wide give 3 * 108
  // - 8 = 316. The sum is 64 bits wide so that it cannot wrap before the limit check, and the list
  // is not empty here, so it cannot go below zero.
  const u64 width = pictures.size() * (u64{tile_width} + kCardGap) - kCardGap;
  if (width > kMostPictureWidth || tile_height > kMostPictureHeight) return std::nullopt;

  // Zero bytes mean an alpha of zero, so the gaps and the margins around smaller pictures stay
  // transparent.
  RgbaPicture canvas{.width = static_cast<u32>(width),
                     .height = tile_height,
                     .rgba = std::string(width * tile_height * 4, '\0')};
  for (size_t i = 0; i < pictures.size(); ++i) {
    const RgbaPicture& picture = pictures[i];
    // Centres the picture in its tile. With tiles 100 wide, the second picture, 80 wide, starts at
    // 1 * 108 + 10 = 118.
    const size_t left = i * (tile_width + kCardGap) + (tile_width - picture.width) / 2;
    const size_t top = (tile_height - picture.height) / 2;
    for (size_t row = 0; row < picture.height; ++row) {
      // Offsets are in bytes, four to a pixel. The replaced and inserted lengths are equal, so the
      // canvas keeps its size.
      canvas.rgba.replace(((top + row) * canvas.width + left) * 4, size_t{picture.width} * 4,
                          picture.rgba, row * picture.width * 4, size_t{picture.width} * 4);
    }
  }
  auto file = attempt([&] { return rgba_png_encode(canvas); });
  if (!file) return std::nullopt;
  return ArtFile{"deck.png", std::move(*file)};
}

}  // namespace

std::optional<Path> card_image_path(const std::optional<Path>& base, const DynValue& id) {
  if (!base || !id.truthy()) return std::nullopt;
  const auto number = attempt([&] { return py_int(id); });
  if (!number || *number <= 0) return std::nullopt;
  Path file = *base / "data" / data::file::kImagesFolder / fmt::format("{}.png", *number);
  if (!platform::file_info(file)) return std::nullopt;
  return file;
}

CareerArt career_icons_png(const std::optional<Path>& base, const DynValue& card_id,
                           const DynValue& deck, const DynValue& friend_card_id,
                           const ArtLog& log) {
  CareerArt art;
  if (!base) return art;
  const auto card = card_id.truthy() ? attempt([&] { return py_int(card_id); }) : std::nullopt;
  // An id below 100 would give character 0, so it skips the icon folders and goes to the card
  // image.
  if (card && *card >= kCardsPerCharacter) art.trainee = trainee_icon(*base, *card);
  if (!art.trainee) {
    if (const auto picture = card_image_path(base, card_id)) {
      try {
        std::string bytes = read_file_bytes(*picture);
        if (bytes.starts_with(kPngSignature))
          art.trainee = ArtFile{"trainee.png", std::move(bytes)};
      } catch (const OsError& error) {
        log(unavailable(error.errno_text()));
        // An error while reading this image ends the call with no art at all, so the deck strip is
        // not tried either.
        return {};
      } catch (const Error& error) {
        log(unavailable(error.message()));
        return {};
      }
    }
  }

  DynArray cards;
  try {
    if (deck.truthy()) {
      for (DynValue& item : py_list(deck)) {
        if (item.truthy()) cards.push_back(std::move(item));
      }
    }
  } catch (const Error& error) {
    log(unavailable(error.message()));
    // A deck that cannot be read as a list costs the strip, friend card included, but the
    // trainee's picture found above is kept.
    return art;
  }
  // Added last, so it stands at the right end of the strip, and drops out when eight deck images
  // already come before it.
  if (friend_card_id.truthy()) cards.push_back(friend_card_id);
  std::vector<Path> paths;
  for (const DynValue& item : cards) {
    if (auto path = card_image_path(base, item)) paths.push_back(std::move(*path));
  }
  art.deck = deck_strip(paths);
  return art;
}

}  // namespace velmor::services
