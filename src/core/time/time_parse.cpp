/*
 * Turns texts and numbers into instants, with 0 or nothing for what names no time. py_strptime
 * walks a pattern and eats the text from the front through take_directive and take_literal,
 * filling one DateTime; the other functions prepare the text or choose the pattern, then hand the
 * result to instant_of or instant_of_local. A second of 60 or 61 gets through py_strptime, so each
 * caller here refuses it before making an instant.
 */
#include "core/time/time_parse.h"

#include "core/text/unicode.h"
#include "core/value/value.h"

namespace velmor {
namespace {

struct Field {
  char directive;
  int DateTime::*member;
  size_t min_digits;
  size_t max_digits;
  int highest;
};

constexpr Field kFields[] = {
    {'Y', &DateTime::year, 4, 4, 9999}, {'m', &DateTime::month, 1, 2, 12},
    {'d', &DateTime::day, 1, 2, 31},    {'H', &DateTime::hour, 1, 2, 23},
    {'M', &DateTime::minute, 1, 2, 59}, {'S', &DateTime::second, 1, 2, 61},
};

constexpr int kSecondsPerMinute = 60;

// A number outside these years (2015 to 2100) is a counter or a placeholder, not a time.
constexpr i64 kEarliestInstant = 1'420'000'000;
constexpr i64 kLatestInstant = 4'102'444'800;

constexpr std::string_view kLocalPatterns[] = {"%Y-%m-%d %H:%M:%S", "%Y-%m-%dT%H:%M:%S", "%Y-%m-%d",
                                               "%Y/%m/%d %H:%M:%S"};

// Each of these takes what it has matched off the front of `text`.

bool take_field(std::string_view& text, const Field& field, DateTime& time) {
  // A day may be a space and one digit, as in " 5"; the space then uses up one of the two places.
  const bool blank_padded = field.directive == 'd' && text.starts_with(' ');
  if (blank_padded) text.remove_prefix(1);

  int number = 0;
  size_t digits = 0;
  for (; digits < (blank_padded ? 1 : field.max_digits) && !text.empty(); ++digits) {
    size_t length = 0;
    const auto digit = char_decimal_value(utf8_next(text, length));
    // A digit that would pass the highest value stays in the text: month "13" reads as 1 and
    // leaves "3" for the rest of the pattern to match.
    if (!digit || number * 10 + *digit > field.highest) break;
    number = number * 10 + *digit;
    text.remove_prefix(length);
  }
  time.*field.member = number;
  return digits >= field.min_digits;
}

bool take_directive(std::string_view& text, char directive, DateTime& time) {
  for (const Field& field : kFields) {
    if (field.directive == directive) return take_field(text, field, time);
  }
  return false;
}

bool take_literal(std::string_view& text, std::string_view literal) {
  // A space in the pattern takes a whole run of blanks, but at least one.
  if (literal == " ") {
    const size_t before = text.size();
    text = py_lstrip(text);
    return text.size() < before;
  }
  if (!equals_ignoring_ascii_case(text.substr(0, 1), literal)) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<DateTime> py_strptime(std::string_view text, std::string_view pattern) {
  DateTime time;
  for (size_t at = 0; at < pattern.size(); ++at) {
    const bool matched = pattern[at] == '%' && at + 1 < pattern.size()
                             ? take_directive(text, pattern[++at], time)
                             : take_literal(text, pattern.substr(at, 1));
    if (!matched) return std::nullopt;
  }
  // Only the date is checked, with the time at midnight, so a second of 60 or 61 does not enter
  // into it.
  const DateTime date{.year = time.year, .month = time.month, .day = time.day};
  if (!text.empty() || date.year == 0 || !is_valid(date)) return std::nullopt;
  return time;
}

std::optional<i64> iso_utc_seconds(std::string_view text) {
  const auto time = py_strptime(text, kUtcStampPattern);
  if (!time || time->second >= kSecondsPerMinute) return std::nullopt;
  return saturating_int(instant_of(*time));
}

double game_time_seconds(const DynValue& value) {
  // Counted in characters, since a decimal digit outside ASCII takes several bytes. The cut drops
  // a tail: "2025-01-31 23:59:59.250" reads as 23:59:59.
  constexpr size_t kGameTimeLength = 19;
  std::string_view text = py_strip(value.text());
  size_t offset = 0;
  for (size_t count = 0; count < kGameTimeLength && offset < text.size(); ++count) {
    utf8_next(text, offset);
  }
  const auto time = py_strptime(text.substr(0, offset), "%Y-%m-%d %H:%M:%S");
  if (!value.is_string() || !time || time->second >= kSecondsPerMinute) return 0;
  return instant_of(*time);
}

i64 time_value_seconds(const DynValue& value) {
  // A number settles the matter: out of range it gives 0 and no pattern is tried, even for a text
  // of digits such as "20250131".
  if (const auto seconds = try_int(value)) {
    return *seconds >= kEarliestInstant && *seconds <= kLatestInstant ? *seconds : 0;
  }
  for (const std::string_view pattern : kLocalPatterns) {
    const auto time = py_strptime(py_strip(value.text()), pattern);
    if (time && time->second < kSecondsPerMinute) return saturating_int(instant_of_local(*time));
  }
  return 0;
}

}  // namespace velmor
