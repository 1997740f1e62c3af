// The encodings inside an SQLite file: big-endian integers, varints and records.
#pragma once

#include <span>
#include <string_view>

#include "data/mdb/sqlite_table.h"

namespace velmor::data {

enum class TextEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian };

[[noreturn]] void throw_database_error(std::string_view message);
// Throws "database disk image is malformed (<detail>)".
[[noreturn]] void throw_malformed(std::string_view detail);

// At most eight bytes.
inline u64 big_endian(std::string_view bytes) {
  u64 value = 0;
  for (const char byte : bytes) value = value << 8 | static_cast<unsigned char>(byte);
  return value;
}

// Reads the varint at `position` and moves past it.
inline u64 sqlite_varint(std::string_view bytes, size_t& position) {
  constexpr int kLongest = 9;  // the last byte gives all its eight bits
  u64 value = 0;
  for (int length = 1; position < bytes.size(); ++length) {
    const auto byte = static_cast<unsigned char>(bytes[position++]);
    if (length == kLongest) return value << 8 | byte;
    value = value << 7 | (byte & 0x7F);
    if (byte < 0x80) return value;
  }
  throw_malformed("varint");
}

// Adds the record to the table as a row, and answers that row. A record written before a column was
// added is shorter than the table and ends in nulls; surplus values are dropped.
std::span<SqliteValue> sqlite_record_decode(TextEncoding encoding, std::string_view payload,
                                            SqliteTable& table);

}  // namespace velmor::data
