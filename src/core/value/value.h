// DynValue with the operations that nearly every reader of one needs: conversions, text forms and
// container operations, by the rules of the script language whose wording the program keeps. They
// throw Error with that language's kinds and messages. A missing member and null are one case.
// Formatting a value with "{}" gives its py_str.
#pragma once

#include <fmt/core.h>

#include <compare>

#include "core/error.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/dyn_value.h"

namespace velmor {

// Numbers.

// int(value): a bool, a number cut toward zero, or a numeric text; it must fit 64 bits.
i64 py_int(const DynValue& value);
i128 py_int_wide(const DynValue& value);
// int(value or 0), int(value or fallback).
i64 py_int_or_zero(const DynValue& value);
i64 py_int_or(const DynValue& value, i64 fallback);
// py_int, with nothing in place of an error. Null gives nothing.
std::optional<i64> try_int(const DynValue& value) noexcept;
// py_int for dashboard input: every failure but a TypeError is a ValueError.
i64 py_int_to_i64_value(const DynValue& value);

// float(value), float(value or fallback).
double py_float(const DynValue& value);
double py_float_or(const DynValue& value, double fallback = 0.0);
std::optional<double> try_float(const DynValue& value) noexcept;

// Texts.

// str(value): "None", "True", "1.0", a text as it is, containers as py_repr.
std::string py_str(const DynValue& value);
std::string py_repr(const DynValue& value);
// str(value or fallback), str(value or "").
std::string py_str_or(const DynValue& value, std::string_view fallback);
std::string py_str_or_empty(const DynValue& value);
// str(value or "").strip()
std::string py_str_stripped(const DynValue& value);
// "[1, 2]"
std::string py_int_list_repr(const std::vector<i64>& numbers);

// Containers.

// value.get(key): the member or null; AttributeError for anything but an object, null included.
// For (value or {}).get(key) see DynValue::get.
const DynValue& py_dict_get(const DynValue& value, std::string_view key);
// value.get(key, fallback): the fallback only when the key is missing.
DynValue py_dict_get(const DynValue& value, std::string_view key, DynValue fallback);
// value[key]: KeyError when the member is missing, TypeError for anything but an object.
const DynValue& py_getitem(const DynValue& value, std::string_view key);
// (value or {}) as an object; AttributeError naming `attribute` for any other truthy value.
const DynObject& py_dict_or_empty(const DynValue& value, std::string_view attribute = "items");
// `value or fallback`. The result refers to an argument: don't keep it beyond a temporary's life.
const DynValue& py_or(const DynValue& value, const DynValue& fallback) noexcept;
size_t py_len(const DynValue& value);
// list(value), as a copy: an array's items, an object's keys, a text's characters; else TypeError.
DynArray py_list(const DynValue& value);
// dict(value): a copy of an object, or an object from pairs. `text_keys` spells keys that are no
// texts as str() does ("None", "True") instead of as JSON does.
DynObject py_dict_from(const DynValue& value, bool text_keys = true);
std::string py_dict_key_text(const DynValue& key, bool text_keys = true);
// "'list' object has no attribute 'get'"
Error py_attribute_error(const DynValue& value, std::string_view attribute);
// "'int' object is not iterable"
Error py_not_iterable_error(const DynValue& value);

// `for item in (value or [])`, without copying an array. The items live as long as the value does
// when it is an array, and as long as this object otherwise.
class PyItems {
 public:
  explicit PyItems(const DynValue& value);
  explicit PyItems(DynValue&& value);

  const DynValue* begin() const noexcept { return all().data(); }
  const DynValue* end() const noexcept { return begin() + size(); }
  size_t size() const noexcept { return all().size(); }
  bool empty() const noexcept { return all().empty(); }
  const DynValue& operator[](size_t index) const noexcept { return all()[index]; }
  const DynArray& all() const noexcept { return borrowed_ ? *borrowed_ : made_; }

 private:
  const DynArray* borrowed_ = nullptr;
  DynArray made_;
};
inline PyItems py_items(const DynValue& value) { return PyItems(value); }
inline PyItems py_items(DynValue&& value) { return PyItems(std::move(value)); }

// Order.

// Numbers by value, texts by code point. A pair without a natural order is ordered by kind, and the
// first such pair leaves its TypeError in `error`, so that a sort never stops half-way.
std::weak_ordering py_order(const DynValue& a, const DynValue& b, std::optional<Error>& error);
// sorted(values): stable, by py_order; throws the TypeError afterwards.
void py_sort(DynArray& values);
// For a stable sort of records: the higher integer "level" first, then the higher "points", then
// the "name" by py_order, which may leave its TypeError in `error`. A missing or fractional
// number counts as 0.
bool level_points_name_order(const DynValue& a, const DynValue& b, std::optional<Error>& error);

}  // namespace velmor

template <>
struct fmt::formatter<velmor::DynValue> {
  constexpr auto parse(format_parse_context& context) { return context.begin(); }
  format_context::iterator format(const velmor::DynValue& value, format_context& context) const;
};
