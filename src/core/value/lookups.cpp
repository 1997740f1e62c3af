#include "core/value/lookups.h"

#include <cmath>

#include "core/value/value.h"

namespace velmor {
namespace {

const DynValue* checked_find(const DynValue& object, std::string_view key) {
  if (!object.is_object()) throw py_attribute_error(object, "get");
  return object.find(key);
}

}  // namespace

i64 py_get_int(const DynValue& object, std::string_view key, i64 fallback) {
  const DynValue* value = checked_find(object, key);
  return value ? py_int(*value) : fallback;
}

double py_get_float(const DynValue& object, std::string_view key, double fallback) {
  const DynValue* value = checked_find(object, key);
  return value ? py_float(*value) : fallback;
}

bool py_get_flag(const DynValue& object, std::string_view key, bool fallback) {
  const DynValue* value = checked_find(object, key);
  return value ? value->truthy() : fallback;
}

DynValue py_index(const DynValue& value, size_t index) {
  if (value.is_array()) {
    if (index >= value.size()) throw index_error("list index out of range");
    return value[index];
  }
  if (value.is_string()) {
    if (index >= char_count(value.text())) throw index_error("string index out of range");
    return py_str_tail(py_str_prefix(value.text(), index + 1), 1);
  }
  if (value.is_object()) throw key_error(std::to_string(index));
  throw type_error(fmt::format("'{}' object is not subscriptable", value.type_name()));
}

void py_require_hashable(const DynValue& value) {
  if (value.is_array() || value.is_object()) {
    throw type_error(fmt::format("unhashable type: '{}'", value.type_name()));
  }
}

std::optional<i64> dyn_int_key(const DynValue& value) {
  constexpr double kLargestWholeKey = 9.2e18;
  py_require_hashable(value);
  if (const auto flag = value.as_bool()) return *flag ? 1 : 0;
  if (!value.is_float()) return value.as_int();
  const double number = *value.as_number();
  if (std::trunc(number) != number || std::abs(number) >= kLargestWholeKey) return std::nullopt;
  return static_cast<i64>(number);
}

DynObject json_deep_merge(DynObject base, const DynObject& overrides) {
  for (const auto& [key, value] : overrides) {
    DynValue* held = base.find(key);
    if (held && held->is_object() && value.is_object()) {
      *held = json_deep_merge(std::move(*held->as_object()), value.members());
    } else {
      base.set(key, value);
    }
  }
  return base;
}

DynValue json_get_by_id_key(const DynValue& source, const DynValue& id) {
  const auto number = attempt([&] { return py_int(id); });
  if (!number) return DynObject{};
  const DynValue& entry = source[std::to_string(*number)];
  return entry.truthy() ? entry : DynValue(DynObject{});
}

}  // namespace velmor
