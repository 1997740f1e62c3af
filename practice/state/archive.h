// Saving and restoring plain records. A record lists its members once, in `fields()`, and is stored
// as the list of their values.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "core/error.h"
#include "core/value/dyn_value.h"

namespace velmor::practice {

template <class T>
concept Record = requires(T& record) {
  record.fields();
};
template <class T>
concept Mapping = requires {
  typename T::mapped_type;
};
template <class T>
concept Optional = std::is_same_v<T, std::optional<typename T::value_type>>;

template <class T>
DynValue archived(const T& value) {
  // Strings and bools are picked out first because later branches would take them too: bool is an
  // integral type, and a string would reach the loop at the end and be stored character by
  // character.
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>) {
    return value;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return static_cast<i64>(value);
  } else if constexpr (Record<T>) {
    // `fields()` serves both directions, so it cannot be const; nothing is written through it here.
    return std::apply([](const auto&... field) { return DynValue(DynArray{archived(field)...}); },
                      const_cast<T&>(value).fields());
  } else if constexpr (Optional<T>) {
    // Null stands for an empty optional, which is how `restore` tells it from a held value.
    return value ? archived(*value) : DynValue();
  } else {
    DynArray items;
    for (const auto& item : value) {
      if constexpr (Mapping<T>) {
        // Pairs keep the keys in their own type: {3: 2, 8: 1} becomes [[3, 2], [8, 1]].
        items.push_back(DynArray{archived(item.first), archived(item.second)});
      } else {
        items.push_back(archived(item));
      }
    }
    return items;
  }
}

// Throws ValueError when `stored` is not of the value's shape.
template <class T>
void restore(const DynValue& stored, T& value) {
  const auto expect = [](bool fits) {
    if (!fits) throw value_error("the saved game is not of this version's form");
  };
  if constexpr (std::is_same_v<T, std::string>) {
    expect(stored.is_string());
    value = stored.text();
  } else if constexpr (std::is_same_v<T, bool>) {
    value = stored.truthy();
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    expect(stored.as_int().has_value());
    value = static_cast<T>(*stored.as_int());
  } else if constexpr (Record<T>) {
    // Values are matched to members by position alone. Adding or removing a member in `fields()`
    // makes older saves throw here, while swapping two integer members would load each into the
    // other unnoticed.
    expect(stored.size() == std::tuple_size_v<decltype(value.fields())>);
    size_t index = 0;
    // The comma fold runs left to right, so `index` follows the order of `fields()`.
    std::apply([&](auto&... field) { (restore(stored[index++], field), ...); }, value.fields());
  } else if constexpr (Optional<T>) {
    value.reset();
    if (!stored.is_null()) restore(stored, value.emplace());
  } else if constexpr (Mapping<T>) {
    value.clear();
    for (const DynValue& pair : stored.items()) {
      typename T::key_type key{};
      restore(pair[size_t{0}], key);
      restore(pair[1], value[key]);
    }
  } else {
    // A vector takes the stored length, but a std::array cannot, so the check below refuses three
    // stored values for the two of `parent_ids`.
    if constexpr (requires { value.resize(0); }) value.resize(stored.size());
    expect(stored.size() == value.size());
    for (size_t index = 0; index < value.size(); ++index) restore(stored[index], value[index]);
  }
}

}  // namespace velmor::practice
