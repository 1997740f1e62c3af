#include "engines/common/hex16.h"

#include <algorithm>

#include "core/text/text.h"

namespace velmor::engines {
namespace {

constexpr size_t kKeyLength = 16;

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_lower_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::optional<std::string> header_hex16_after(std::string_view line, std::string_view keyword) {
  const std::vector<std::string_view> words = py_str_split(line);
  const auto found = std::ranges::find(words, keyword);
  if (found == words.end() || found + 1 == words.end()) return std::nullopt;
  std::string_view word = *(found + 1);
  while (!word.empty() && !is_hex_digit(word.front())) word.remove_prefix(1);
  while (!word.empty() && !is_hex_digit(word.back())) word.remove_suffix(1);
  if (word.size() != kKeyLength || !std::ranges::all_of(word, is_lower_hex_digit))
    return std::nullopt;
  return std::string(word);
}

std::string hex16_of_bytes(const std::array<unsigned char, 8>& bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

}  // namespace velmor::engines
