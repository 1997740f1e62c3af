/*
 * Cleans preset names into file name stems and compares names by the file they lead to. The
 * conflict test goes through the key and the key through the safe name, so a change to the
 * cleaning rules also changes which names clash.
 */
#include "roster/presets/preset_name.h"

#include "core/text/text.h"
#include "core/text/unicode.h"

namespace velmor::roster {
namespace {

constexpr std::u32string_view kForbiddenInFileNames = U"<>:\"/\\|?*";

bool fits_a_file_name(char32_t character) {
  return char_is_printable(character) &&
         kForbiddenInFileNames.find(character) == std::u32string_view::npos;
}

}  // namespace

std::string preset_safe_name(std::string_view name) {
  std::string kept;
  for (const char32_t character : utf8_decode(name)) {
    if (fits_a_file_name(character)) utf8_append(character, kept);
  }
  const std::string single_spaced = join(py_str_split(kept), " ");
  // Dots and spaces are stripped together, so "Mile . ." ends as "Mile".
  const std::string_view safe = rstrip_chars(single_spaced, ". ");
  return std::string(safe.empty() ? "preset" : safe);
}

std::string preset_file_key(std::string_view name) { return to_lower(preset_safe_name(name)); }

// "A?" and "a" conflict, as both have the key "a".
bool preset_name_conflicts(std::string_view existing_name, std::string_view new_name) {
  return existing_name != new_name && preset_file_key(existing_name) == preset_file_key(new_name);
}

std::string preset_name_taken_text(std::string_view quoted_name) {
  return "A preset named " + std::string(quoted_name) +
         " already exists - delete or rename that one first.";
}

}  // namespace velmor::roster
