/*
 * Trims, splits, counts, compares and quotes UTF-8 text held as bytes. Work that depends on
 * characters steps through the text with utf8_next, mostly by way of span_of from the front and
 * without_trailing from the back; the ASCII helpers look at single bytes. Sizes and positions are
 * in bytes, while the counts taken by py_str_prefix and py_str_tail are in characters. Functions
 * that return views copy nothing, so their results live only as long as the caller's text.
 */
#include "core/text/text.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstring>

#include "core/text/unicode.h"

namespace velmor {
namespace {

constexpr std::string_view kAsciiWhitespace = " \t\n\v\f\r";

bool is_continuation(char byte) { return (static_cast<u8>(byte) & 0xC0) == 0x80; }

// Makes str_trim keep the control characters 0x1C to 0x1F, whatever py_strip does with them.
bool is_white_space_property(char32_t character) {
  return char_is_space(character) && (character < 0x1C || character > 0x1F);
}

bool is_line_boundary(char32_t c) {
  return (c >= 0x0A && c <= 0x0D) || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2028 ||
         c == 0x2029;
}

// The number of bytes at the start whose characters all pass the test.
template <class Test>
size_t span_of(std::string_view text, const Test& test) {
  size_t length = 0;
  // utf8_next moves `next` past the character before the test is known; `length` follows only
  // after a pass, so the failing character is left out.
  for (size_t next = 0; next < text.size() && test(utf8_next(text, next));) length = next;
  return length;
}

template <class Test>
std::string_view without_trailing(std::string_view text, const Test& test) {
  while (!text.empty()) {
    // Goes back over continuation bytes to where the last character begins: for U+3000, stored as
    // E3 80 80, two steps back.
    size_t start = text.size() - 1;
    while (start > 0 && is_continuation(text[start])) --start;
    size_t end = start;
    // If the decoded character stops short of the end, stray bytes follow it, and the trimming
    // ends there.
    if (!test(utf8_next(text, end)) || end != text.size()) break;
    text = text.substr(0, start);
  }
  return text;
}

template <class Test>
bool consists_of(std::string_view text, const Test& test) {
  return !text.empty() && span_of(text, test) == text.size();
}

char lower_of(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
char upper_of(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

void append_repr_character(char32_t character, char quote, std::string& out) {
  const auto code = static_cast<u32>(character);
  if (character == '\t') {
    out += "\\t";
  } else if (character == '\n') {
    out += "\\n";
  } else if (character == '\r') {
    out += "\\r";
  } else if (char_is_printable(character)) {
    // The quote is escaped only if it is the one put around the text; the other kind stays as it
    // is.
    if (character == '\\' || character == static_cast<char32_t>(quote)) out += '\\';
    utf8_append(character, out);
  } else if (code <= 0xFF) {
    out += fmt::format("\\x{:02x}", code);
  } else {
    out += code <= 0xFFFF ? fmt::format("\\u{:04x}", code) : fmt::format("\\U{:08x}", code);
  }
}

}  // namespace

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (size_t at = 0; at < text.size();) {
    const char32_t character = utf8_next(text, at);
    switch (character) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\0': out += "\\0"; break;
      default:
        if (char_is_printable(character) || character == ' ') {
          utf8_append(character, out);
        } else {
          out += fmt::format("\\u{{{:x}}}", static_cast<u32>(character));
        }
    }
  }
  return out + '"';
}

std::string_view py_strip(std::string_view text) { return py_rstrip(py_lstrip(text)); }
std::string_view py_lstrip(std::string_view text) {
  return text.substr(span_of(text, char_is_space));
}
std::string_view py_rstrip(std::string_view text) { return without_trailing(text, char_is_space); }

std::string_view strip_chars(std::string_view text, std::string_view characters) {
  return rstrip_chars(lstrip_chars(text, characters), characters);
}

std::string_view lstrip_chars(std::string_view text, std::string_view characters) {
  // When all bytes are in the set the search gives npos, which substr would reject with an
  // exception; the minimum turns it into an empty view.
  return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::string_view rstrip_chars(std::string_view text, std::string_view characters) {
  // When all bytes are in the set, npos + 1 wraps to 0 and the result is empty.
  return text.substr(0, text.find_last_not_of(characters) + 1);
}

std::string_view str_trim(std::string_view text) {
  return without_trailing(text.substr(span_of(text, is_white_space_property)),
                          is_white_space_property);
}

std::string_view strip_ascii_whitespace(std::string_view text) {
  return strip_chars(text, kAsciiWhitespace);
}

std::vector<std::string_view> py_str_split(std::string_view text) {
  std::vector<std::string_view> words;
  // After py_lstrip a text that is not empty begins with a character of a word, so each word has
  // at least one byte and the loop comes to an end. Runs of white space never give empty words.
  for (text = py_lstrip(text); !text.empty(); text = py_lstrip(text.substr(words.back().size()))) {
    words.push_back(text.substr(0, span_of(text, [](char32_t c) { return !char_is_space(c); })));
  }
  return words;
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  // An empty separator would be found at 0 forever, so it leaves the text in one piece. Empty
  // pieces are kept: ",a," gives "", "a" and "", and an empty text gives one empty piece.
  for (size_t end; !separator.empty() && (end = text.find(separator)) != text.npos;) {
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end + separator.size());
  }
  pieces.push_back(text);
  return pieces;
}

std::vector<std::string_view> py_splitlines(std::string_view text, bool keep_ends) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t length = span_of(text, [](char32_t c) { return !is_line_boundary(c); });
    size_t next = length;
    // Passes the '\r' so that utf8_next below takes the '\n', which makes the pair one line end.
    // Decoding is needed there because an end such as U+2028 has three bytes.
    if (text.substr(next).starts_with("\r\n")) ++next;
    if (next < text.size()) utf8_next(text, next);
    lines.push_back(text.substr(0, keep_ends ? next : length));
    // A line end at the very end leaves nothing, so "a\n" is one line, and an empty text has none.
    text.remove_prefix(next);
  }
  return lines;
}

size_t char_count(std::string_view text) {
  // Eight bytes at a time: each byte lane of `lanes` counts the continuation bytes in its place,
  // at most 255 of them before they are summed.
  constexpr u64 kLowBits = 0x0101010101010101;
  constexpr u64 kEvenLanes = 0x00FF00FF00FF00FF;
  // Each word adds at most 1 to a lane, so 255 words fill a byte; one more could carry into the
  // next lane.
  constexpr size_t kWordsPerSum = 255;
  size_t continuations = 0;
  size_t at = 0;
  while (text.size() - at >= sizeof(u64)) {
    u64 lanes = 0;
    for (size_t word_index = 0; word_index < kWordsPerSum && text.size() - at >= sizeof(u64);
         ++word_index, at += sizeof(u64)) {
      // Copied with memcpy because the text may begin at any address. The byte order does not
      // matter, as all lanes are summed in the end.
      u64 word = 0;
      std::memcpy(&word, text.data() + at, sizeof word);
      // Bit 7 of each byte that is 10xxxxxx, moved to bit 0.
      lanes += ((word & ~(word << 1)) >> 7) & kLowBits;
    }
    // Adds neighbouring lanes into four 16-bit ones of at most 510 each. The multiplication then
    // gathers all four in the top 16 bits, where their sum, at most 2040, fits.
    const u64 pairs = (lanes & kEvenLanes) + ((lanes >> 8) & kEvenLanes);
    continuations += static_cast<size_t>((pairs * 0x0001000100010001) >> 48);
  }
  // The last bytes, fewer than eight, are counted one by one.
  continuations += static_cast<size_t>(std::ranges::count_if(text.substr(at), is_continuation));
  return text.size() - continuations;
}

std::string_view py_str_prefix(std::string_view text, size_t count) {
  size_t end = 0;
  for (; count > 0 && end < text.size(); --count) utf8_next(text, end);
  return text.substr(0, end);
}

std::string_view py_str_tail(std::string_view text, size_t count) {
  const size_t total = char_count(text);
  // The minimum keeps the subtraction from wrapping when `count` exceeds the text, which is then
  // returned whole. For "héllo" and 2, the first 3 characters are 4 bytes, and "lo" remains.
  return text.substr(py_str_prefix(text, total - std::min(count, total)).size());
}

bool py_str_isdigit(std::string_view text) { return consists_of(text, char_is_digit); }
// The test asks whether there is a value, not what it is, so a zero digit passes as well.
bool py_str_isdecimal(std::string_view text) { return consists_of(text, char_decimal_value); }
bool py_str_isalnum(std::string_view text) { return consists_of(text, char_is_alnum); }

bool is_ascii_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == text.npos;
}

bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char byte) { return static_cast<u8>(byte) < 0x80; });
}

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = lower_of(c);
  return lowered;
}

std::string ascii_upper(std::string_view text) {
  std::string raised(text);
  for (char& c : raised) c = upper_of(c);
  return raised;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, lower_of, lower_of);
}

std::string py_str_repr(std::string_view text) {
  // Double quotes only where they save escaping: "it's" gets them, but a text with both kinds gets
  // single quotes with the inner ones escaped.
  const char quote = contains(text, "'") && !contains(text, "\"") ? '"' : '\'';
  std::string quoted(1, quote);
  for (size_t at = 0; at < text.size();) append_repr_character(utf8_next(text, at), quote, quoted);
  return quoted += quote;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` changes nothing, since split then returns the whole text as one piece.
  return join(split(text, from), to);
}

std::string fold_line_ends(std::string text) {
  if (!contains(text, "\r")) return text;
  // The pairs must go first; otherwise the '\r' of each would become a line end of its own:
  // "a\r\nb\rc" gives "a\nb\nc".
  std::string folded = replace_all(text, "\r\n", "\n");
  std::ranges::replace(folded, '\r', '\n');
  return folded;
}

bool text_len_ok(std::string_view text) {
  constexpr size_t kLongestSlug = 64;
  // One newline at the end is forgiven and not counted. What remains must have 1 to 64 characters,
  // so "\n" alone fails in consists_of.
  if (text.ends_with('\n')) text.remove_suffix(1);
  return char_count(text) <= kLongestSlug &&
         consists_of(text, [](char32_t c) { return c == '-' || c == '_' || char_is_alnum(c); });
}

}  // namespace velmor
