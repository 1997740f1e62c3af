// The only user of ICU's character data, so the case mappings of "text.h" are here as well.
#include "core/text/unicode.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <fmt/core.h>

#include <algorithm>
#include <cstring>

#include "core/error.h"
#include "core/text/text.h"

namespace velmor {
namespace {

// Lower case of sigma depends on its place in the word, so char_push_lower picks between the two
// small forms.
constexpr char32_t kCapitalSigma = 0x3A3;
constexpr char32_t kSmallSigma = 0x3C3;
constexpr char32_t kFinalSigma = 0x3C2;

bool within(char32_t character, char32_t first, char32_t last) {
  return character >= first && character <= last;
}

// ICU 72 knows Unicode 15.0; these are the characters that 15.1 added.
bool is_new_ideograph(char32_t c) { return within(c, 0x2EBF0, 0x2EE5D); }
bool is_new_symbol(char32_t c) { return within(c, 0x2FFC, 0x2FFF) || c == 0x31EF; }

bool has(char32_t character, UProperty property) {
  return u_hasBinaryProperty(static_cast<UChar32>(character), property);
}

// The mask holds one bit for each general category, so a single call can test a union such as
// U_GC_C_MASK | U_GC_Z_MASK.
bool in_categories(char32_t character, u32 mask) {
  return (U_GET_GC_MASK(static_cast<UChar32>(character)) & mask) != 0;
}

int numeric_type(char32_t character) {
  return u_getIntPropertyValue(static_cast<UChar32>(character), UCHAR_NUMERIC_TYPE);
}

// Negative for an ill-formed sequence, of which the longest valid beginning is stepped over.
UChar32 decode_at(std::string_view text, size_t& offset) {
  const auto* bytes = reinterpret_cast<const u8*>(text.data() + offset);
  // Four bytes are the most a character takes, and the cap keeps the cast to 32 bits in range
  // however long the text is.
  const auto length = static_cast<i32>(std::min<size_t>(text.size() - offset, U8_MAX_LENGTH));
  i32 used = 0;
  UChar32 character = 0;
  U8_NEXT(bytes, used, length, character);
  offset += static_cast<size_t>(used);
  return character;
}

// Steps over plain ASCII, which most texts are, eight bytes at a time: answers the start of the
// first word that holds another byte, or of the last few bytes.
size_t ascii_run_end(std::string_view bytes, size_t offset) noexcept {
  // The top bit of each byte, which ASCII leaves clear. The mask is the same in every byte, so the
  // machine's byte order does not matter.
  constexpr u64 kHighBits = 0x8080808080808080;
  u64 word = 0;
  // Needs offset <= size, as the subtraction is unsigned. For 20 ASCII bytes from 0 it stops at
  // 16, and the caller steps through the last four itself.
  for (; bytes.size() - offset >= sizeof word; offset += sizeof word) {
    // The offset need not be aligned for a 64-bit read, so the word is copied out.
    std::memcpy(&word, bytes.data() + offset, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  return offset;
}

icu::UnicodeString to_icu(std::string_view text) { return icu::UnicodeString::fromUTF8(text); }

std::string from_icu(const icu::UnicodeString& text) {
  std::string converted;
  return text.toUTF8String(converted);
}

// Appends to `out`. One character may become several, as "ß" becomes "Ss", so the result is a
// string and not a character.
void char_push_title(char32_t character, std::string& out) {
  icu::UnicodeString(static_cast<UChar32>(character))
      .toTitle(nullptr, icu::Locale::getRoot(),
               U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT)
      .toUTF8String(out);
}

// Whether the nearest character that case does not ignore is cased.
template <class Iterator>
bool cased_neighbour(Iterator from, Iterator end) {
  // Apostrophes and combining marks, for example, are skipped. Reaching the end without a
  // candidate counts as no cased neighbour.
  const auto found =
      std::find_if(from, end, [](char32_t c) { return !has(c, UCHAR_CASE_IGNORABLE); });
  return found != end && char_is_cased(*found);
}

// Takes the whole text and an index, because a capital sigma needs its surroundings: the last one
// in "ΟΔΟΣ" has a cased letter before it and none after, so it becomes "ς", while one standing
// alone becomes "σ".
void char_push_lower(const std::u32string& text, size_t index, std::string& out) {
  if (text[index] != kCapitalSigma) {
    icu::UnicodeString(static_cast<UChar32>(text[index]))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return;
  }
  // A reverse iterator made from `here` starts at the character before it, so neither search looks
  // at the sigma itself.
  const auto here = text.begin() + static_cast<std::ptrdiff_t>(index);
  const bool ends_word = cased_neighbour(std::make_reverse_iterator(here), text.rend()) &&
                         !cased_neighbour(here + 1, text.end());
  utf8_append(ends_word ? kFinalSigma : kSmallSigma, out);
}

// `begins_word` is given the preceding character as it stood in the input, before any case change.
// Decoding comes first, so an ill-formed sequence comes out as U+FFFD.
template <class BeginsWord>
std::string title_words(std::string_view text, const BeginsWord& begins_word) {
  const std::u32string characters = utf8_decode(text);
  std::string out;
  for (size_t index = 0; index < characters.size(); ++index) {
    // The test for index 0 must come first, as there is no preceding character to pass on.
    if (index == 0 || begins_word(characters[index - 1])) {
      char_push_title(characters[index], out);
    } else {
      char_push_lower(characters, index, out);
    }
  }
  return out;
}

// The instances belong to ICU and must not be deleted. Nfkd leaves the switch for the last return,
// so every path returns one.
const icu::Normalizer2* normalizer_of(UnicodeForm form, UErrorCode& status) {
  switch (form) {
    case UnicodeForm::Nfc: return icu::Normalizer2::getNFCInstance(status);
    case UnicodeForm::Nfd: return icu::Normalizer2::getNFDInstance(status);
    case UnicodeForm::Nfkc: return icu::Normalizer2::getNFKCInstance(status);
    case UnicodeForm::Nfkd: break;
  }
  return icu::Normalizer2::getNFKDInstance(status);
}

}  // namespace

char32_t utf8_next(std::string_view text, size_t& offset) noexcept {
  const UChar32 character = decode_at(text, offset);
  return character < 0 ? kReplacementCharacter : static_cast<char32_t>(character);
}

void utf8_append(char32_t character, std::string& out) {
  char bytes[U8_MAX_LENGTH];
  size_t length = 0;
  // Writes one to four bytes without checking, so `character` must be a valid code point.
  U8_APPEND_UNSAFE(bytes, length, character);
  out.append(bytes, length);
}

std::u32string utf8_decode(std::string_view text) {
  std::u32string characters;
  // The loop ends because utf8_next moves on by at least one byte, even over a malformed one.
  for (size_t offset = 0; offset < text.size();) characters += utf8_next(text, offset);
  return characters;
}

// Alternates between skipping whole ASCII words and taking one character, so ASCII bytes that
// share a word with others are stepped over singly.
std::optional<Utf8Fault> utf8_first_fault(std::string_view bytes) noexcept {
  for (size_t offset = 0; offset < bytes.size();) {
    offset = ascii_run_end(bytes, offset);
    if (offset == bytes.size()) break;
    const size_t start = offset;
    if (U8_IS_SINGLE(bytes[offset])) {
      ++offset;
    } else if (decode_at(bytes, offset) < 0) {
      // For "ab" followed by E2 82 this gives offset 2, length 2 and cut_short, as a lead byte's
      // sequence ran into the end. A final FF is no lead byte, so it is plainly invalid.
      return Utf8Fault{.offset = start,
                       .length = offset - start,
                       .cut_short = offset == bytes.size() && U8_IS_LEAD(bytes[start])};
    }
  }
  return std::nullopt;
}

void utf8_require_valid(std::string_view bytes) {
  const auto fault = utf8_first_fault(bytes);
  if (!fault) return;
  throw Error("UnicodeDecodeError",
              fault->cut_short
                  ? fmt::format("incomplete utf-8 byte sequence from index {}", fault->offset)
                  : fmt::format("invalid utf-8 sequence of {} bytes from index {}", fault->length,
                                fault->offset));
}

bool is_valid_utf8(std::string_view bytes) noexcept { return !utf8_first_fault(bytes); }

// Each round drops what it has copied along with the fault, so the next offset counts from the
// shortened view. "a", FF, "b" becomes "a", U+FFFD, "b".
std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  while (const auto fault = utf8_first_fault(bytes)) {
    text += bytes.substr(0, fault->offset);
    utf8_append(kReplacementCharacter, text);
    bytes.remove_prefix(fault->offset + fault->length);
  }
  return text += bytes;
}

std::string_view without_bom(std::string_view text) noexcept {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  return text.starts_with(kBom) ? text.substr(kBom.size()) : text;
}

bool char_is_space(char32_t character) noexcept {
  // U+001C to U+001F count as space here but lack the White_Space property, so asking ICU alone
  // would lose them.
  if (character < 0x80) return within(character, 0x09, 0x0D) || within(character, 0x1C, 0x20);
  return has(character, UCHAR_WHITE_SPACE);
}

bool char_is_printable(char32_t character) noexcept {
  // The plain space is the one separator that passes. ICU files characters it does not know under
  // the C categories, so the newer ones have to be let in by name.
  return character == ' ' || !in_categories(character, U_GC_C_MASK | U_GC_Z_MASK) ||
         is_new_ideograph(character) || is_new_symbol(character);
}

bool char_is_digit(char32_t character) noexcept {
  // Takes in superscripts such as "²", whose type is digit, but not "½", whose type is numeric.
  // char_is_alnum accepts both.
  const int type = numeric_type(character);
  return type == U_NT_DECIMAL || type == U_NT_DIGIT;
}

bool char_is_alpha(char32_t character) noexcept {
  return in_categories(character, U_GC_L_MASK) || is_new_ideograph(character);
}

bool char_is_alnum(char32_t character) noexcept {
  return char_is_alpha(character) || numeric_type(character) != U_NT_NONE;
}

bool char_is_cased(char32_t character) noexcept { return has(character, UCHAR_CASED); }

bool char_is_alphabetic(char32_t character) noexcept {
  return has(character, UCHAR_ALPHABETIC) || is_new_ideograph(character);
}

bool char_is_number(char32_t character) noexcept { return in_categories(character, U_GC_N_MASK); }

std::optional<int> char_decimal_value(char32_t character) noexcept {
  // Stricter than char_is_digit: "²" has no value here, while the Arabic-Indic "٣" gives 3.
  if (!in_categories(character, U_GC_ND_MASK)) return std::nullopt;
  return u_charDigitValue(static_cast<UChar32>(character));
}

std::string unicode_normalize(std::string_view text, UnicodeForm form) {
  // ASCII is the same in all four forms.
  if (is_ascii(text)) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = normalizer_of(form, status);
  // Has to come before the pointer is used, as a failed lookup yields no normalizer.
  if (U_FAILURE(status)) throw runtime_error(u_errorName(status));
  return from_icu(normalizer->normalize(to_icu(text), status));
}

// The root locale keeps "I" lowering to "i" even on a machine set to Turkish. ICU gets the whole
// text, so it can apply the final sigma rule itself.
std::string to_lower(std::string_view text) {
  return is_ascii(text) ? ascii_lower(text)
                        : from_icu(to_icu(text).toLower(icu::Locale::getRoot()));
}

// The result may be longer than the text: "ß" becomes "SS".
std::string to_upper(std::string_view text) {
  return is_ascii(text) ? ascii_upper(text)
                        : from_icu(to_icu(text).toUpper(icu::Locale::getRoot()));
}

// Folding is for comparison and goes further than lower case: "ß" becomes "ss". For ASCII the two
// agree.
std::string case_fold(std::string_view text) {
  return is_ascii(text) ? ascii_lower(text) : from_icu(to_icu(text).foldCase());
}

// Any uncased character starts a new word, an apostrophe included, so "they're" becomes "They'Re".
std::string py_str_title(std::string_view text) {
  return title_words(text, [](char32_t previous) { return !char_is_cased(previous); });
}

// No character begins a word here, which leaves index 0 as the only one in title case: "hELLO
// wORLD" becomes "Hello world".
std::string py_str_capitalize(std::string_view text) {
  return title_words(text, [](char32_t) { return false; });
}

}  // namespace velmor
