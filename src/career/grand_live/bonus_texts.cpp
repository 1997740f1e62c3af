/*
 * Turns the English bonus text of a lesson into numbers and a class by which lessons can be
 * compared. The two totals add up all matches in the text, while the energy gain comes from the
 * first match. Nothing is shared between calls except the static patterns, which are built on the
 * first call.
 */
#include "career/grand_live/bonus_texts.h"

#include "core/text/numbers.h"
#include "core/text/regex.h"
#include "core/text/text.h"

namespace velmor::career {
namespace {

// Digits that fail the ASCII check or do not parse count as 0, so an odd text lowers a total
// instead of throwing.
double amount_of(std::string_view digits) {
  return is_ascii_digits(digits) ? try_parse_float(digits).value_or(0) : 0;
}

}  // namespace

double stat_gain_total(std::string_view text, double speed_weight) {
  static const Regex pattern(R"((Speed|Stamina|Power|Guts|Wit)\s*\+(\d+))");
  double total = 0;
  for (const RegexMatch& match : pattern.find_all(text)) {
    // With the default weight, "Speed +10 Stamina +5" gives 10 * 1.5 + 5 = 20.
    total += amount_of(match[2]) * (match[1] == "Speed" ? speed_weight : 1);
  }
  return total;
}

double skill_pts_total(std::string_view text) {
  static const Regex pattern(R"(Skill Pts?\s*\+(\d+))");
  double total = 0;
  for (const RegexMatch& match : pattern.find_all(text)) total += amount_of(match[1]);
  return total;
}

i64 energy_gain_of(std::string_view text) {
  static const Regex pattern(R"((?i)Energy\s*\+(\d+))");
  const auto match = pattern.search(text);
  return match ? py_int_to_i64(py_int_parse((*match)[1])) : 0;
}

bool names_gain_in_twenties(std::string_view text) {
  static const Regex pattern(R"(\+2[0-9])");
  return pattern.search(text).has_value();
}

int bonus_class(std::string_view text) {
  static const Regex classes[] = {
      Regex(R"((?i)^\s*Training Skill Pt bonus\b)"),
      Regex(R"((?i)^\s*(Speed|Stamina|Power|Guts|Wit|Skill Pt)\s*\+\d+\s*$)"),
      Regex(R"((?i)^\s*Training (Speed|Stamina|Power|Guts|Wit) bonus\b)")};
  // The index of the first pattern that matches is the class, so their order matters. "Speed +10"
  // gives 1; "Speed +10 Skill Pts +6" matches none, and the count stops at 3.
  int number = 0;
  while (number < std::ssize(classes) && !classes[number].search(text)) ++number;
  return number;
}

}  // namespace velmor::career
