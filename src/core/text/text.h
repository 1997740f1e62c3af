// Operations on UTF-8 text. Counts are in characters (code points), and white space, digits and
// letter case follow Unicode 15.1. A string_view result lies inside the argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace velmor {

std::string_view py_strip(std::string_view text);
std::string_view py_lstrip(std::string_view text);
std::string_view py_rstrip(std::string_view text);
// Without any of the ASCII `characters` at that end.
std::string_view strip_chars(std::string_view text, std::string_view characters);
std::string_view lstrip_chars(std::string_view text, std::string_view characters);
std::string_view rstrip_chars(std::string_view text, std::string_view characters);
// Strips Unicode White_Space, which unlike py_strip leaves the separators U+001C to U+001F.
std::string_view str_trim(std::string_view text);
std::string_view strip_ascii_whitespace(std::string_view text);

// The words between runs of white space.
std::vector<std::string_view> py_str_split(std::string_view text);
// The pieces between separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);
std::vector<std::string_view> py_splitlines(std::string_view text, bool keep_ends = false);

size_t char_count(std::string_view text);
// The first or last `count` characters.
std::string_view py_str_prefix(std::string_view text, size_t count);
std::string_view py_str_tail(std::string_view text, size_t count);

// False for the empty text.
bool py_str_isdigit(std::string_view text);
bool py_str_isdecimal(std::string_view text);
bool py_str_isalnum(std::string_view text);
bool is_ascii_digits(std::string_view text);
bool is_ascii(std::string_view text);

std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);
std::string case_fold(std::string_view text);
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);
std::string py_str_title(std::string_view text);
std::string py_str_capitalize(std::string_view text);

// repr(text): in quotes, with escapes.
std::string py_str_repr(std::string_view text);
// The quoted form of names in messages: in double quotes, with a backslash before '"' and '\\',
// \t \r \n \0, and \u{1b} for any other character that cannot be shown.
std::string debug_quoted(std::string_view text);

bool contains(std::string_view text, std::string_view part);
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
// CR LF and a lone CR become LF.
std::string fold_line_ends(std::string text);

// Any range of texts with `separator` between them.
template <class Texts>
std::string join(const Texts& texts, std::string_view separator) {
  std::string joined;
  bool first = true;
  for (const auto& text : texts) {
    if (!first) joined += separator;
    joined += text;
    first = false;
  }
  return joined;
}

// Whether the text is an account slug: 1 to 64 letters, digits, "-" and "_", which makes it safe as
// a file name.
bool text_len_ok(std::string_view text);

}  // namespace velmor
