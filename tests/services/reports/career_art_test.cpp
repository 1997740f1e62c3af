/*
 * Builds small PNG files byte by byte, has the palette decoder and the career art builder read
 * them, and checks single pixels of the result. png_file makes the input from a PaletteImage whose
 * fields can each be spoiled to test a refusal. The folder fixture stores such files where the art
 * builder looks for them, and strip_of takes the finished deck strip apart again without using the
 * decoder under test.
 */
#include "services/reports/career_art.h"

#include "core/archive/compression.h"
#include "services/reports/palette_png.h"
#include "support/support.h"

namespace velmor::services {
namespace {

// PNG stores numbers with the highest byte first: 130 becomes 00 00 00 82 in hex. The cast keeps
// the low eight bits of each shifted value.
std::string be32(u32 value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
  return out;
}

struct PaletteImage {
  u32 width = 2;
  u32 height = 2;
  u8 index = 1;  // every pixel's palette index
  u8 colour_type = 3;
  // The length is given because the text starts with zero bytes, which would otherwise end it at
  // once.
  std::string palette = std::string("\0\0\0\xff\x10\x20", 6);  // black, then (255, 16, 32)
  // One opacity byte for each palette index; left empty, no tRNS chunk is written.
  std::string transparency;
  std::string trailing;  // bytes after the last row
  size_t cut = 0;        // bytes taken off the end of the zlib stream
};

std::string png_file(const PaletteImage& image) {
  std::string raw;
  for (u32 row = 0; row < image.height; ++row) {
    // Each PNG row starts with a filter byte, and 0 means that the pixels follow unchanged.
    raw.push_back('\0');
    raw.append(image.width, static_cast<char>(image.index));
  }
  raw += image.trailing;
  std::string stream = zlib_deflate(raw);
  stream.resize(stream.size() - image.cut);
  std::string file(kPngSignature);
  // After width and height come 8 bits per pixel, the colour type, and zeros for compression,
  // filter and no interlacing.
  file += png_chunk("IHDR", be32(image.width) + be32(image.height) +
                                std::string{8, static_cast<char>(image.colour_type), 0, 0, 0});
  // The order matters in PNG: the palette comes before tRNS, and both before the image data.
  file += png_chunk("PLTE", image.palette);
  if (!image.transparency.empty()) file += png_chunk("tRNS", image.transparency);
  // The stream in two chunks, which the reader joins.
  file += png_chunk("IDAT", stream.substr(0, stream.size() / 2));
  file += png_chunk("IDAT", stream.substr(stream.size() / 2));
  file += png_chunk("IEND", "");
  return file;
}

// The strip's width, height and RGBA bytes, read back from the one IDAT chunk that it has.
RgbaPicture strip_of(const std::string& file) {
  const auto u32_at = [&](size_t offset) {
    u32 value = 0;
    // The cast to u8 keeps bytes from 0x80 up from being sign-extended and spoiling the higher
    // bits.
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<u8>(file[offset + i]);
    return value;
  };
  // The signature takes 8 bytes, the chunk's length and name another 8, so the width lies at 16,
  // the height at 20 and the colour type at 25.
  RgbaPicture picture{.width = u32_at(16), .height = u32_at(20)};
  EXPECT_EQ(file[25], 6);  // RGBA
  // The IHDR chunk is 25 bytes long: length 4, name 4, data 13 and checksum 4. The strip must
  // therefore have its IDAT right behind it.
  const size_t idat = 8 + 25;
  const std::string raw = *zlib_inflate(file.substr(idat + 8, u32_at(idat)));
  for (size_t row = 0; row < picture.height; ++row) {
    // A row is its filter byte plus four bytes for each pixel; the filter must be 0 for the copy
    // below to hold real colours.
    const size_t start = row * (picture.width * 4 + 1);
    EXPECT_EQ(raw[start], 0);
    picture.rgba += raw.substr(start + 1, picture.width * 4);
  }
  return picture;
}

// The caller keeps x below the width; a larger one would read from the next row.
std::string pixel(const RgbaPicture& picture, size_t x, size_t y) {
  return picture.rgba.substr((y * picture.width + x) * 4, 4);
}

TEST(PalettePng, ReadsPaletteColoursAndTransparency) {
  const auto plain = palette_png_decode(png_file({.index = 1}));
  ASSERT_TRUE(plain);
  EXPECT_EQ(pixel(*plain, 1, 1), std::string("\xff\x10\x20\xff", 4));
  // Index 5 lies beyond two palette entries: black, opaque unless tRNS says otherwise.
  EXPECT_EQ(pixel(*palette_png_decode(png_file({.index = 5})), 0, 0), std::string("\0\0\0\xff", 4));
  // tRNS has six entries here, so index 5 gets the opacity 0x40 even though the palette itself
  // ends at index 1.
  const auto see_through =
      palette_png_decode(png_file({.index = 5, .transparency = std::string("\1\2\3\4\5\x40", 6)}));
  EXPECT_EQ(pixel(*see_through, 0, 0), std::string("\0\0\0\x40", 4));
}

TEST(PalettePng, IgnoresDataBeyondTheRowsAndRefusesWhatItCannotRead) {
  // A stream that holds far more than its rows: only the rows are kept.
  EXPECT_TRUE(palette_png_decode(png_file({.trailing = std::string(4 << 20, 'z')})));
  EXPECT_FALSE(palette_png_decode(png_file({.cut = 6})));          // stops before its end
  EXPECT_FALSE(palette_png_decode(png_file({.colour_type = 2})));  // truecolour
  // With a single row the picture is small in total, so it is the width that gets it refused.
  EXPECT_FALSE(palette_png_decode(png_file({.width = 8193, .height = 1})));
  EXPECT_FALSE(palette_png_decode(png_file({.palette = ""})));
  EXPECT_FALSE(palette_png_decode("not a picture"));
}

class CareerArtFolder : public testing::Test {
 protected:
  void card(i64 id, const PaletteImage& image) {
    base.write(fmt::format("data/images/{}.png", id), png_file(image));
  }
  CareerArt art(const DynValue& card_id, const DynValue& deck, const DynValue& friend_card = 0) {
    return career_icons_png(base.path(), card_id, deck, friend_card,
                            [&](std::string_view text) { logged.emplace_back(text); });
  }

  TempFolder base;
  std::vector<std::string> logged;
  // Just the 16 bytes of a WebP header, with no picture behind them: the icon is recognised by its
  // start and passed on unchanged.
  const std::string webp = std::string("RIFF\0\0\0\0WEBPVP8 ", 16);
};

TEST_F(CareerArtFolder, LaysTheCardsSideBySideCentredInTheirTiles) {
  for (i64 id = 30001; id <= 30005; ++id) card(id, {.width = 100, .height = 130});
  card(30006, {.width = 99, .height = 129, .index = 0});
  // The 0 at the end of the deck takes no tile.
  const CareerArt five = art(100101, R"([30001, 30002, 30003, 30004, 30005, 0])"_json);
  EXPECT_EQ(five.deck->name, "deck.png");
  const RgbaPicture strip = strip_of(five.deck->bytes);
  EXPECT_EQ(strip.width, 532u);  // 5 × 108 − 8
  EXPECT_EQ(strip.height, 130u);
  EXPECT_EQ(pixel(strip, 100, 0), std::string(4, '\0'));  // the gap
  EXPECT_EQ(pixel(strip, 108, 0), std::string("\xff\x10\x20\xff", 4));

  // The friend card follows the deck, so two tiles of 100 and one gap of 8 make 208.
  const RgbaPicture mixed = strip_of(art(1, R"([30001])"_json, 30006).deck->bytes);
  EXPECT_EQ(mixed.width, 208u);
  EXPECT_EQ(pixel(mixed, 108, 0), std::string("\0\0\0\xff", 4));  // 99×129 starts at 0, 0
  // The one spare column and row of the smaller card end up right and below: it covers 108 to 206,
  // and 207 stays transparent.
  EXPECT_EQ(pixel(mixed, 207, 129), std::string(4, '\0'));
}

TEST_F(CareerArtFolder, LeavesOutCardsItCannotReadAndTriesEightAtMost) {
  card(30001, {.colour_type = 2});
  for (i64 id = 30002; id <= 30010; ++id) card(id, {.width = 10, .height = 10});
  EXPECT_EQ(strip_of(art(1, R"([30001, 30002])"_json).deck->bytes).width, 10u);
  const DynValue nine = R"([30002, 30003, 30004, 30005, 30006, 30007, 30008, 30009, 30010])"_json;
  // Tiles are as wide as the widest card, 10 here, so eight of the nine cards give 80 plus seven
  // gaps of 8, which is 136.
  EXPECT_EQ(strip_of(art(1, nine).deck->bytes).width, 8u * 18 - 8);
  EXPECT_FALSE(art(1, R"([30001])"_json).deck);
  EXPECT_EQ(art(1, 5).deck, std::nullopt);
  // One line in all, from the deck that is no list; cards that could not be read were left out
  // without a message.
  EXPECT_EQ(logged, (std::vector<std::string>{
                        "career art unavailable ('int' object is not iterable) - sending the "
                        "report without it"}));
}

TEST_F(CareerArtFolder, FindsTheTraineeIconInOrderOfChoice) {
  base.write("public/ui2/voz-icons/icon/1001_100101.webp", webp);
  const CareerArt first = art(100101, DynValue());
  EXPECT_EQ(first.trainee->name, "trainee-100101.webp");
  EXPECT_EQ(first.trainee->bytes, webp);
  // No icon has this id, so the one sharing the leading 1001 is used, under the name of the id
  // that was asked for.
  EXPECT_EQ(art(100102, DynValue()).trainee->name, "trainee-100102.webp");

  // The name says WebP but the content is a PNG, so it is passed over; the card picture from
  // data/images serves once it exists.
  base.write("public/ui2/voz-icons/icon/1002_100201.webp", png_file({}));  // no WebP
  EXPECT_FALSE(art(100201, DynValue()).trainee);
  card(100201, {});
  EXPECT_EQ(art(100201, DynValue()).trainee->name, "trainee.png");
  card(99, {});
  EXPECT_EQ(art(99, DynValue()).trainee->name, "trainee.png");
  EXPECT_FALSE(career_icons_png(std::nullopt, 99, DynValue(), 0, {}).trainee);
}

}  // namespace
}  // namespace velmor::services
