/*
 * Picks the English suffix from the last two digits.
 */
#include "core/text/ordinal.h"

#include "core/text/numbers.h"

namespace velmor {

std::string ordinal_text(i64 number) {
  constexpr const char* kSuffixes[] = {"th", "st", "nd", "rd"};
  const i64 last_digit = floor_mod(number, 10);
  // 112 leaves 12, and 12 / 10 is 1, hence "112th", not "112nd".
  const bool teen = floor_mod(number, 100) / 10 == 1;
  return std::to_string(number) + kSuffixes[teen || last_digit > 3 ? 0 : last_digit];
}

}  // namespace velmor
