/*
 * Converts bytes to Base64, hexadecimal and percent escapes and back, and cuts a query string into
 * decoded pairs. Base64 decoding looks characters up in a table built at compile time from the
 * alphabet that encoding uses. hex_byte reads a pair of digits for both hex_decode and
 * percent_decode: a bad pair ends the first with nothing, while the second copies the '%' and goes
 * on. The calls share nothing but constants.
 */
#include "core/text/encoding.h"

#include <fmt/core.h>

#include <array>
#include <charconv>

#include "core/error.h"
#include "core/text/text.h"
#include "core/text/unicode.h"

namespace velmor {
namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Has bits outside kSixBits, which no value from 0 to 63 has, so one OR over several values shows
// whether any of them is bad. '=' gets this value too.
constexpr u8 kNotBase64 = 0xFF;
constexpr u32 kSixBits = 0x3F;
constexpr auto kBase64Values = [] {
  std::array<u8, 256> values{};
  values.fill(kNotBase64);
  for (u8 value = 0; value < kBase64Alphabet.size(); ++value)
    values[kBase64Alphabet[value]] = value;
  return values;
}();

// The byte that the two hexadecimal digits at the start stand for.
std::optional<char> hex_byte(std::string_view text) {
  u8 byte = 0;
  // The end pointer proves that both characters were digits: for "4G" from_chars succeeds but
  // stops after the '4'.
  if (text.size() < 2 ||
      std::from_chars(text.data(), text.data() + 2, byte, 16).ptr != text.data() + 2) {
    return std::nullopt;
  }
  return static_cast<char>(byte);
}

bool is_unreserved(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// The plus signs go first, so that an escaped one survives: "a+b%2Bc" becomes "a b+c". UTF-8 is
// looked at last, since one character may be spread over several escapes.
std::string query_component_decode(std::string_view raw) {
  return utf8_lossy(percent_decode(replace_all(raw, "+", " ")));
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  // Filled with '=' beforehand, so the places that no digit overwrites are already the padding.
  std::string text((bytes.size() + 2) / 3 * 4, '=');
  char* out = text.data();
  u32 bits = 0;
  int held = 0;
  for (const char byte : bytes) {
    // Older bits fall off the top of `bits`; only the lowest `held` ones still count.
    bits = bits << 8 | static_cast<u8>(byte);
    for (held += 8; held >= 6; held -= 6) *out++ = kBase64Alphabet[(bits >> (held - 6)) & 0x3F];
  }
  // The 2 or 4 bits left over are filled up with zeros on the right: "A" is 0x41, which gives 16
  // and 16, so "QQ==".
  if (held > 0) *out = kBase64Alphabet[(bits << (6 - held)) & 0x3F];
  return text;
}

std::string base64_decode_lenient(std::string_view data, bool strict) {
  if (strict && data.starts_with('=')) throw value_error("Leading padding not allowed");

  // Replies are large: the bytes go straight into room made for the most that the text can hold.
  std::string bytes(data.size() / 4 * 3 + 2, '\0');
  // Both pointers hold only while `bytes` keeps its size, so it is cut to length in `decoded`,
  // after the last write.
  char* const room = bytes.data();
  char* next = room;
  const auto decoded = [&] {
    bytes.resize(static_cast<size_t>(next - room));
    return std::move(bytes);
  };
  u32 bits = 0;
  // Data characters seen in the current group of four, 0 to 3; skipped characters and '=' do not
  // count.
  int in_group = 0;
  int pads = 0;
  bool padded = false;
  for (size_t at = 0; at < data.size(); ++at) {
    // A whole group of four plain characters, which nearly all of a text is, at once.
    if (in_group == 0 && !(strict && padded) && data.size() - at >= 4) {
      const u32 first = kBase64Values[static_cast<u8>(data[at])];
      const u32 second = kBase64Values[static_cast<u8>(data[at + 1])];
      const u32 third = kBase64Values[static_cast<u8>(data[at + 2])];
      const u32 fourth = kBase64Values[static_cast<u8>(data[at + 3])];
      // "TWFu" gives 19, 22, 5 and 46, joined to 0x4D616E, "Man". One bad character sends the
      // group to the slower steps below, which decide between skipping and throwing.
      if (((first | second | third | fourth) & ~kSixBits) == 0) {
        const u32 group = first << 18 | second << 12 | third << 6 | fourth;
        bits = bits << 24 | group;
        *next++ = static_cast<char>(group >> 16);
        *next++ = static_cast<char>(group >> 8);
        *next++ = static_cast<char>(group);
        pads = 0;
        at += 3;
        continue;
      }
    }
    const u8 value = kBase64Values[static_cast<u8>(data[at])];
    if (data[at] == '=') {
      padded = true;
      if (strict && in_group == 0) throw value_error("Excess padding not allowed");
      // Padding counts only after two data characters, and ends the text once it completes the
      // group: 2 + 2 for "QQ==", 3 + 1 for "QUI=". Whatever follows is ignored unless `strict`.
      if (in_group < 2 || in_group + ++pads < 4) continue;
      if (strict && at + 1 < data.size()) throw value_error("Excess data after padding");
      return decoded();
    }
    if (value == kNotBase64) {
      if (strict) throw value_error("Only base64 data is allowed");
      continue;
    }
    if (strict && padded) throw value_error("Discontinuous padding not allowed");
    pads = 0;
    bits = bits << 6 | value;
    // The first character of a group completes no byte; the next three shift by 4, 2 and 0, and
    // the cast drops the older bits.
    if (in_group > 0) *next++ = static_cast<char>(bits >> (6 - 2 * in_group));
    in_group = (in_group + 1) % 4;
  }

  // One character holds only 6 bits, too few for a byte. Each whole group wrote 3 bytes, so
  // "QUJDR" is reported as 3 / 3 * 4 + 1 = 5.
  if (in_group == 1) {
    throw value_error(
        fmt::format("Invalid base64-encoded string: number of data characters ({}) cannot be 1 "
                    "more than a multiple of 4",
                    static_cast<size_t>(next - room) / 3 * 4 + 1));
  }
  if (in_group != 0) throw value_error("Incorrect padding");
  return decoded();
}

std::string base64_decode_text(std::string_view text, bool strict) {
  if (!is_ascii(text)) throw value_error("string argument should contain only ASCII characters");
  return base64_decode_lenient(text, strict);
}

std::string hex_encode(std::string_view bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  for (const char byte : bytes) {
    // Without the cast, a byte above 0x7F could be negative and index outside the digits.
    text += kDigits[static_cast<u8>(byte) >> 4];
    text += kDigits[static_cast<u8>(byte) & 0xF];
  }
  return text;
}

std::optional<std::string> hex_decode(std::string_view text) {
  std::string bytes;
  for (; !text.empty(); text.remove_prefix(2)) {
    const auto byte = hex_byte(text);
    // An odd length fails here at its last digit; an empty text gives empty bytes, not nothing.
    if (!byte) return std::nullopt;
    bytes += *byte;
  }
  return bytes;
}

std::string percent_encode(std::string_view text, std::string_view safe) {
  std::string encoded;
  for (const char c : text) {
    if (is_unreserved(c) || safe.find(c) != safe.npos) {
      encoded += c;
    } else {
      // Works byte by byte, so a character beyond ASCII takes several escapes: "é" becomes
      // "%C3%A9".
      encoded += fmt::format("%{:02X}", static_cast<u8>(c));
    }
  }
  return encoded;
}

std::string percent_decode(std::string_view text) {
  std::string decoded;
  while (!text.empty()) {
    const auto escaped = text[0] == '%' ? hex_byte(text.substr(1)) : std::nullopt;
    decoded += escaped.value_or(text[0]);
    // After a bad escape only the '%' is passed, so the next character may begin a good one:
    // "%%41" gives "%A".
    text.remove_prefix(escaped ? 3 : 1);
  }
  return decoded;
}

QueryPairs query_string_parse(std::string_view query) {
  QueryPairs pairs;
  for (const std::string_view piece : split(query, "&")) {
    if (piece.empty()) continue;
    // Split before decoding, so "%26" and "%3D" stay data. Only the first '=' divides: "a=1=2"
    // gives "a" and "1=2", and "flag" gets an empty value.
    const size_t equals = piece.find('=');
    pairs.emplace_back(
        query_component_decode(piece.substr(0, equals)),
        equals == piece.npos ? "" : query_component_decode(piece.substr(equals + 1)));
  }
  return pairs;
}

}  // namespace velmor
