#include "web/validation/body_text.h"

#include "core/text/unicode.h"

namespace velmor::web {
namespace {

using namespace std::string_view_literals;

struct Encoding {
  size_t unit_bytes = 1;
  bool little_endian = false;
};

constexpr Encoding kUtf8{};
constexpr Encoding kUtf16Big{2, false};
constexpr Encoding kUtf16Little{2, true};
constexpr Encoding kUtf32Big{4, false};
constexpr Encoding kUtf32Little{4, true};

// The mark of little-endian UTF-32 begins with that of UTF-16, so it is tried first.
constexpr std::pair<std::string_view, Encoding> kByteOrderMarks[] = {
    {"\xFF\xFE\0\0"sv, kUtf32Little}, {"\0\0\xFE\xFF"sv, kUtf32Big}, {"\xFF\xFE"sv, kUtf16Little},
    {"\xFE\xFF"sv, kUtf16Big},        {"\xEF\xBB\xBF"sv, kUtf8},
};

constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kSurrogatesOfAKind = 0x400;
constexpr char32_t kLastCharacter = 0x10FFFF;

bool is_among(char32_t surrogates, char32_t unit) {
  return unit >= surrogates && unit < surrogates + kSurrogatesOfAKind;
}

// JSON begins with an ASCII character, whose other bytes are zero in the wide encodings.
Encoding unmarked_encoding(std::string_view bytes) {
  const bool has_four = bytes.size() >= 4;
  if (!has_four && bytes.size() != 2) return kUtf8;
  if (bytes[0] == 0) return has_four && bytes[1] == 0 ? kUtf32Big : kUtf16Big;
  if (bytes[1] != 0) return kUtf8;
  return has_four && bytes[2] == 0 && bytes[3] == 0 ? kUtf32Little : kUtf16Little;
}

char32_t take_unit(std::string_view& bytes, Encoding encoding) {
  char32_t unit = 0;
  for (size_t i = 0; i < encoding.unit_bytes; ++i) {
    const size_t index = encoding.little_endian ? encoding.unit_bytes - 1 - i : i;
    unit = unit << 8 | static_cast<u8>(bytes[index]);
  }
  bytes.remove_prefix(encoding.unit_bytes);
  return unit;
}

std::optional<std::string> decode(std::string_view bytes, Encoding encoding) {
  if (encoding.unit_bytes == 1) {
    return is_valid_utf8(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
  }
  if (bytes.size() % encoding.unit_bytes != 0) return std::nullopt;

  std::string text;
  while (!bytes.empty()) {
    char32_t character = take_unit(bytes, encoding);
    if (encoding.unit_bytes == 2 && is_among(kHighSurrogates, character) && !bytes.empty()) {
      const char32_t low = take_unit(bytes, encoding);
      if (!is_among(kLowSurrogates, low)) return std::nullopt;
      character = 0x10000 + ((character - kHighSurrogates) << 10) + (low - kLowSurrogates);
    }
    if (is_among(kHighSurrogates, character) || is_among(kLowSurrogates, character) ||
        character > kLastCharacter) {
      return std::nullopt;
    }
    utf8_append(character, text);
  }
  return text;
}

}  // namespace

std::optional<std::string> decode_text_bom(std::string_view bytes) {
  for (const auto& [mark, encoding] : kByteOrderMarks) {
    if (bytes.starts_with(mark)) return decode(bytes.substr(mark.size()), encoding);
  }
  return decode(bytes, unmarked_encoding(bytes));
}

}  // namespace velmor::web
