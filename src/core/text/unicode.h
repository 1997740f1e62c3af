// UTF-8 decoding and the character classes of Unicode 15.1.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the character at `offset` and steps past it. An ill-formed sequence reads as U+FFFD.
char32_t utf8_next(std::string_view text, size_t& offset) noexcept;
void utf8_append(char32_t character, std::string& out);
std::u32string utf8_decode(std::string_view text);

struct Utf8Fault {
  size_t offset = 0;
  size_t length = 0;       // Of the ill-formed sequence.
  bool cut_short = false;  // The text ends inside it.
};
std::optional<Utf8Fault> utf8_first_fault(std::string_view bytes) noexcept;
// Throws UnicodeDecodeError, in the script language's words, at the first ill-formed sequence.
void utf8_require_valid(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes) noexcept;
// With U+FFFD for every ill-formed sequence.
std::string utf8_lossy(std::string_view bytes);
std::string_view without_bom(std::string_view text) noexcept;

bool char_is_space(char32_t character) noexcept;
bool char_is_printable(char32_t character) noexcept;
bool char_is_digit(char32_t character) noexcept;
bool char_is_alpha(char32_t character) noexcept;
bool char_is_alnum(char32_t character) noexcept;
bool char_is_cased(char32_t character) noexcept;
// The Unicode Alphabetic property, and the number categories Nd, Nl and No.
bool char_is_alphabetic(char32_t character) noexcept;
bool char_is_number(char32_t character) noexcept;
// 0 to 9 for a decimal digit of any script.
std::optional<int> char_decimal_value(char32_t character) noexcept;

enum class UnicodeForm { Nfc, Nfd, Nfkc, Nfkd };
std::string unicode_normalize(std::string_view text, UnicodeForm form);

}  // namespace velmor
