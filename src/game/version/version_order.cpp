#include "game/version/version_order.h"

#include <algorithm>

#include "core/text/numbers.h"
#include "core/text/text.h"

namespace velmor::game {
namespace {

// 0 unless every part is a number.
size_t number_count(std::string_view text) {
  const auto parts = split(text, ".");
  return std::ranges::all_of(parts, is_ascii_digits) ? parts.size() : 0;
}

}  // namespace

std::vector<i64> version_key(std::string_view version) {
  std::vector<i64> key;
  for (const auto part : split(version, ".")) {
    std::string digits(part);
    std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
    key.push_back(parse_plain_int(digits).value_or(0));
  }
  return key;
}

bool version_newer(std::string_view a, std::string_view b) {
  return version_key(a) > version_key(b);
}

bool is_version(std::string_view text) {
  const size_t count = number_count(text);
  return count >= 2 && count <= 4;
}

bool is_three_part_version(std::string_view text) { return number_count(text) == 3; }

}  // namespace velmor::game
