/*
 * Turns loosely typed report values into the text and field objects of an embed. The readers give
 * a zero, a "?", a fallback or an empty list where a value is missing or falsy, so section code
 * can ask for a key without testing it first. Long lists are first gathered into chunks and only
 * then named, because the "(i/n)" in a field name needs the final count.
 */
#include "services/reports/embed_fields.h"

#include <fmt/core.h>

#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::services {
namespace {

// More fields of one list than this make a report too tall to read.
constexpr size_t kMostChunks = 6;

}  // namespace

DynValue embed_field(std::string_view name, std::string value, bool inline_field) {
  return DynObject{{"name", name}, {"value", std::move(value)}, {"inline", inline_field}};
}

DynArray embed_fields_chunked(std::string_view title, const std::vector<std::string>& lines,
                              std::string_view separator) {
  std::vector<std::string> chunks;
  std::string current;
  size_t current_chars = 0;
  // Lengths are counted in characters, as the limit is, since a byte count would fill fields too
  // early for non-ASCII names.
  const size_t separator_chars = char_count(separator);
  for (const std::string& line : lines) {
    if (py_strip(line).empty()) continue;
    const size_t line_chars = char_count(line);
    // An empty `current` means that no chunk is open. Blank lines were skipped above, so a started
    // chunk is never mistaken for this.
    if (current.empty()) {
      current = line;
      current_chars = line_chars;
      continue;
    }
    // With a 3-character separator, two lines of 500 make 1003 and share a field, while two of 600
    // would make 1203, so the second opens a new one.
    if (current_chars + separator_chars + line_chars > kFieldValueLimit) {
      chunks.push_back(std::move(current));
      current.clear();
      // `current` was cleared just above, so the push after the loop adds no seventh chunk.
      if (chunks.size() == kMostChunks) break;
      current = line;
      current_chars = line_chars;
    } else {
      current.append(separator).append(line);
      current_chars += separator_chars + line_chars;
    }
  }
  if (!current.empty() && chunks.size() < kMostChunks) chunks.push_back(std::move(current));

  DynArray fields;
  for (size_t i = 0; i < chunks.size(); ++i) {
    const std::string name = chunks.size() == 1
                                 ? std::string(title)
                                 : fmt::format("{} ({}/{})", title, i + 1, chunks.size());
    fields.push_back(
        embed_field(name, std::string(py_str_prefix(chunks[i], kFieldValueLimit)), false));
  }
  return fields;
}

i128 int_of_truthy_or_zero(const DynValue& value) noexcept {
  if (!value.truthy()) return 0;
  try {
    return py_int_wide(value);
  } catch (const Error&) {
    return 0;
  }
}

std::string text_of_key_or_question(const DynValue& map, std::string_view key) {
  const DynValue* member = map.find(key);
  return member ? py_str(*member) : "?";
}

DynValue json_get_or(const DynValue& map, std::string_view key, DynValue fallback) {
  const DynValue& member = map[key];
  return member.truthy() ? member : std::move(fallback);
}

std::vector<std::string> nonblank_texts_of_key(const DynValue& map, std::string_view key) {
  const DynValue& member = map[key];
  std::vector<std::string> texts;
  if (!member.truthy()) return texts;
  for (const DynValue& item : py_list(member)) {
    std::string text = py_str(item);
    if (!py_strip(text).empty()) texts.push_back(std::move(text));
  }
  return texts;
}

std::string wide_int_text(i128 number) {
  // The digit loop writes nothing for zero.
  if (number == 0) return "0";
  const bool negative = number < 0;
  // Digits of the magnitude, taken from the unsigned form so that the lowest value works too.
  auto magnitude = negative ? static_cast<u128>(-(number + 1)) + 1 : static_cast<u128>(number);
  std::string digits;
  while (magnitude > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  }
  return negative ? "-" + digits : digits;
}

std::string format_thousands(i128 number) {
  const std::string text = wide_int_text(number);
  const size_t sign = text.starts_with('-') ? 1 : 0;
  std::string out = text.substr(0, sign);
  const size_t digits = text.size() - sign;
  for (size_t i = 0; i < digits; ++i) {
    // Commas go where the count of digits left is a multiple of three: for 1234567 before i = 1 (6
    // left) and i = 4 (3 left). The test on i keeps 123456 from starting with one.
    if (i > 0 && (digits - i) % 3 == 0) out.push_back(',');
    out.push_back(text[sign + i]);
  }
  return out;
}

}  // namespace velmor::services
