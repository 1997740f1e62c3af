/*
 * Keeps fields in a plain list that is searched from the front, so order and repeated names
 * survive. A value is checked before it is stored, whichever method brings it.
 */
#include "web/http/headers.h"

#include <algorithm>

#include "core/text/text.h"

namespace velmor::web {
namespace {

bool is_sendable(std::string_view value) {
  // Bytes are compared as unsigned, so those from 0x80 up pass instead of counting as negative.
  return std::ranges::none_of(
      value, [](unsigned char byte) { return (byte < ' ' && byte != '\t') || byte == 0x7F; });
}

auto entry_named(auto& entries, std::string_view name) {
  return std::ranges::find_if(
      entries, [&](const auto& entry) { return equals_ignoring_ascii_case(entry.first, name); });
}

}  // namespace

Headers::Headers(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
  for (const auto& [name, value] : entries) add(name, value);
}

std::optional<std::string_view> Headers::find(std::string_view name) const {
  const auto entry = entry_named(entries_, name);
  if (entry == entries_.end()) return std::nullopt;
  return entry->second;
}

void Headers::add(std::string_view name, std::string_view value) {
  if (is_sendable(value)) entries_.emplace_back(name, value);
}

void Headers::set(std::string_view name, std::string_view value) {
  // Only the first field of that name changes; a refused value leaves the old one standing.
  if (const auto entry = entry_named(entries_, name); entry == entries_.end()) {
    add(name, value);
  } else if (is_sendable(value)) {
    entry->second = value;
  }
}

void Headers::set_default(std::string_view name, std::string_view value) {
  if (!find(name)) add(name, value);
}

}  // namespace velmor::web
