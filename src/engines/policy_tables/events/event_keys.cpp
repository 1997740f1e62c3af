/*
 * Turns event names and titles into comparable text and finds the first integer in a text. Record
 * keys and title forms are separate normal forms: a key drops blanks and punctuation altogether,
 * while a title keeps them in plain form, so a value of one must not be compared with a value of
 * the other. Both work on the whole text in steps whose order matters, since early steps produce
 * blanks that later ones drop or fold.
 */
#include "engines/policy_tables/events/event_keys.h"

#include <array>
#include <charconv>
#include <utility>

#include "core/text/text.h"
#include "core/text/unicode.h"

namespace velmor::engines {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool is_escape_letter(char c) { return c == 'n' || c == 'r' || c == 't'; }

// The event files were written by a program that kept "\n" escapes of the game's texts as two
// characters; a run of backslashes before n, r or t is one escaped break.
std::string escaped_breaks_as_blanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    if (text[at] != '\\') {
      out.push_back(text[at++]);
      continue;
    }
    // The whole run is measured first, so two backslashes before an n become one blank just as a
    // single one does.
    size_t run_end = at;
    while (run_end < text.size() && text[run_end] == '\\') ++run_end;
    if (run_end < text.size() && is_escape_letter(text[run_end])) {
      out.push_back(' ');
      at = run_end + 1;
    } else {
      // Only one backslash is copied; the rest of the run is examined again with the same result,
      // so every backslash of it is kept.
      out.push_back('\\');
      ++at;
    }
  }
  return out;
}

// The replacements of a title, applied one after another to the whole text.
constexpr std::array<std::pair<std::string_view, std::string_view>, 23> kTitleReplacements{{
    {"\\n", " "},    {"\\r", " "},     {"\r", " "},      {"\n", " "},     {"\u2019", "'"},
    {"\u2018", "'"}, {"\u201C", "\""}, {"\u201D", "\""}, {"\u2013", "-"}, {"\u2014", "-"},
    {"\u266A", ""},  {"\u2606", ""},   {"\u2605", ""},   {"\uFF01", "!"}, {"\uFF1F", "?"},
    {"\uFF1A", ":"}, {"\uFF1B", ";"},  {"\uFF08", "("},  {"\uFF09", ")"}, {"\uFF5E", "~"},
    {"\u301C", "~"}, {"\u3000", " "},  {"\u30FB", " "},
}};

std::string blanks_folded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_blank = false;
  for (size_t at = 0; at < text.size();) {
    const size_t start = at;
    const char32_t character = utf8_next(text, at);
    if (char_is_space(character)) {
      // A blank is only noted here and written when another character follows, which trims both
      // ends: "  a   b " becomes "a b".
      pending_blank = !out.empty();
      continue;
    }
    if (pending_blank) out.push_back(' ');
    pending_blank = false;
    out.append(text.substr(start, at - start));
  }
  return out;
}

}  // namespace

std::optional<i64> first_int_in_text(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    if (is_ascii_digit(text[start])) break;
    // A minus counts only directly before a digit: "--5" gives -5, while "3-4" stops at 3.
    if (text[start] == '-' && start + 1 < text.size() && is_ascii_digit(text[start + 1])) break;
    ++start;
  }
  if (start == text.size()) return std::nullopt;
  size_t end = text[start] == '-' ? start + 1 : start;
  while (end < text.size() && is_ascii_digit(text[end])) ++end;
  i64 value = 0;
  const auto [last, fault] = std::from_chars(text.data() + start, text.data() + end, value);
  // An integer that overflows gives nothing, and no later number in the text is tried.
  if (fault != std::errc() || last != text.data() + end) return std::nullopt;
  return value;
}

std::string event_name_key(std::string_view text) {
  // Escapes must go before the filter below; otherwise the n of an escaped break would pass as a
  // letter and "World!\nNew" would end in "worldnnew".
  const std::string lowered = to_lower(escaped_breaks_as_blanks(text));
  std::string key;
  key.reserve(lowered.size());
  for (size_t at = 0; at < lowered.size();) {
    const size_t start = at;
    const char32_t character = utf8_next(lowered, at);
    // Whole code points are tested, so a multi-byte letter is kept or dropped in one piece. Text
    // made only of punctuation yields an empty key.
    if (character == '_' || char_is_alphabetic(character) || char_is_number(character)) {
      key.append(lowered, start, at - start);
    }
  }
  return key;
}

std::string event_title_norm(std::string_view text) {
  std::string replaced(text);
  // Runs before the folding because replacements can leave blanks behind: "Research ♪" becomes
  // "Research " and then "research".
  for (const auto& [from, to] : kTitleReplacements) replaced = replace_all(replaced, from, to);
  return replace_all(to_lower(blanks_folded(replaced)), "\u00DF", "ss");
}

}  // namespace velmor::engines
