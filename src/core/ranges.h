// Short forms of the most common questions about a container.
#pragma once

#include <initializer_list>
#include <string_view>
#include <type_traits>

namespace velmor {

// Whether a list holds the value. For a part of a text see `contains` in "core/text/text.h".
template <class Range, class Value>
requires(!std::is_convertible_v<const Range&, std::string_view>) bool contains(const Range& range,
                                                                               const Value& value) {
  for (const auto& item : range) {
    if (item == value) return true;
  }
  return false;
}

// is_one_of(state, 2, 3, 4); is_one_of(name, "a", "b")
template <class Value, class... Options>
bool is_one_of(const Value& value, const Options&... options) {
  static_assert(!std::is_pointer_v<std::decay_t<Value>>, "this would compare addresses");
  return ((value == options) || ...);
}

// Appends the value unless the list holds it already; answers whether it did.
template <class List, class Value>
bool push_unique(List& list, const Value& value) {
  if (contains(list, value)) return false;
  list.emplace_back(value);
  return true;
}

// A pointer to the value that a map holds under the key, or nullptr.
template <class Map, class Key>
auto* find_in(Map& map, const Key& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

// The value that a map holds under the key, or the fallback.
template <class Map, class Key>
typename Map::mapped_type value_or(const Map& map, const Key& key,
                                   typename Map::mapped_type fallback = {}) {
  const auto* found = find_in(map, key);
  return found ? *found : fallback;
}

}  // namespace velmor
