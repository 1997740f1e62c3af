/*
 * Turns the bytes of SQLite records into typed cells. A record is a header of serial types
 * followed by a body of values, and the decoder moves through both at once: each type gives the
 * size and the meaning of the next piece of the body. Numbers are decoded in place, while texts
 * are checked or converted to UTF-8 and handed to the table, which provides storage that outlasts
 * the payload. Blobs, reserved types, invalid text and sizes beyond the payload end in a
 * DatabaseError.
 */
#include "data/mdb/sqlite_record.h"

#include <fmt/core.h>

#include <array>
#include <bit>
#include <optional>
#include <string>

#include "core/error.h"
#include "core/text/unicode.h"

namespace velmor::data {
namespace {

// Serial types. 1 to 6 are integers; from 12 up, even types are blobs and odd ones texts.
constexpr u64 kNull = 0;
constexpr u64 kFloat = 7;
constexpr u64 kZero = 8;
constexpr u64 kOne = 9;
constexpr u64 kFirstBlob = 12;
constexpr u64 kFirstText = 13;
// Indexed by serial type. Types 8 and 9 take no bytes, as the type itself is the value.
constexpr std::array<size_t, 10> kNumberSizes = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};

// Shifts the sign bit of the shortest form up to bit 63 and back, which copies it into the upper
// bits: the single byte 0xFE becomes -2. The input must have 1 to 8 bytes, since an empty one
// would shift by 64.
i64 signed_big_endian(std::string_view bytes) {
  const size_t unused_bits = 64 - 8 * bytes.size();
  return static_cast<i64>(big_endian(bytes) << unused_bits) >> unused_bits;
}

std::optional<std::string> utf16_to_utf8(std::string_view bytes, bool big) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  size_t at = 0;
  const auto next_unit = [&]() -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[at++]);
    const auto second = static_cast<unsigned char>(bytes[at++]);
    return big ? first << 8 | second : second << 8 | first;
  };
  const auto is_high = [](char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; };
  const auto is_low = [](char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; };

  std::string text;
  while (at < bytes.size()) {
    char32_t code = next_unit();
    if (is_low(code)) return std::nullopt;
    if (is_high(code)) {
      // At the end of the text the 0 is no low surrogate, so a lone high one is refused.
      const char32_t low = at < bytes.size() ? next_unit() : 0;
      if (!is_low(low)) return std::nullopt;
      // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    utf8_append(code, text);
  }
  return text;
}

std::string_view decode_text(TextEncoding encoding, std::string_view bytes, SqliteTable& table) {
  if (encoding == TextEncoding::Utf8) {
    if (is_valid_utf8(bytes)) return table.keep(bytes);
  } else if (const auto text = utf16_to_utf8(bytes, encoding == TextEncoding::Utf16BigEndian)) {
    return table.keep(*text);
  }
  throw_database_error(fmt::format("could not decode text in table {}", table.name()));
}

u64 value_size(u64 type, std::string_view table) {
  if (type < kNumberSizes.size()) return kNumberSizes[type];
  if (type < kFirstBlob) throw_malformed("reserved serial type");
  if (type % 2 == 0) throw_database_error(fmt::format("table {} holds a blob cell", table));
  // Type 13 is the empty text and type 19 has (19 - 13) / 2 = 3 bytes.
  return (type - kFirstText) / 2;
}

SqliteValue decode_value(u64 type, std::string_view bytes, TextEncoding encoding,
                         SqliteTable& table) {
  if (type == kNull) return {};
  if (type < kFloat) return signed_big_endian(bytes);
  if (type == kFloat) return std::bit_cast<double>(big_endian(bytes));
  if (type == kZero || type == kOne) return static_cast<i64>(type - kZero);
  return decode_text(encoding, bytes, table);
}

}  // namespace

void throw_database_error(std::string_view message) {
  throw Error("DatabaseError", std::string(message));
}

void throw_malformed(std::string_view detail) {
  throw_database_error(fmt::format("database disk image is malformed ({})", detail));
}

std::span<SqliteValue> sqlite_record_decode(TextEncoding encoding, std::string_view payload,
                                            SqliteTable& table) {
  const std::span<SqliteValue> row = table.add_row();
  size_t header = 0;
  const u64 header_size = sqlite_varint(payload, header);
  // The header size counts its own varint too, so it is also where the body starts. In the bytes
  // 03 01 13 05 61 62 63 the types are 1 and 0x13, the body starts at 3, and the values are 5 and
  // "abc".
  u64 body = header_size;
  for (size_t column = 0; header < header_size; ++column) {
    const u64 type = sqlite_varint(payload, header);
    const u64 size = value_size(type, table.name());
    // Compared by subtraction, because body + size could wrap around for a huge size. The first
    // test keeps the subtraction itself from wrapping.
    if (body > payload.size() || size > payload.size() - body) throw_malformed("record body");
    const SqliteValue value = decode_value(type, {payload.data() + body, size}, encoding, table);
    // Surplus values are still decoded, so a blob or broken text among them fails the record.
    if (column < row.size()) row[column] = value;
    body += size;
  }
  return row;
}

}  // namespace velmor::data
