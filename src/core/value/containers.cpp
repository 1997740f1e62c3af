// Values as containers, and their order.

#include <algorithm>

#include "core/json/json.h"
#include "core/text/unicode.h"
#include "core/value/value.h"

namespace velmor {
namespace {

bool is_iterable(const DynValue& value) {
  return value.is_string() || value.is_array() || value.is_object();
}

// The element goes through py_list, so a text of two characters is a pair too: "ab" gives the key
// "a" and the value "b". An object of two members gives its two keys.
DynArray pair_of(const DynValue& element, size_t index) {
  if (!is_iterable(element)) {
    throw type_error(
        fmt::format("cannot convert dictionary update sequence element #{} to a sequence", index));
  }
  DynArray pair = py_list(element);
  if (pair.size() != 2) {
    throw value_error(fmt::format(
        "dictionary update sequence element #{} has length {}; 2 is required", index, pair.size()));
  }
  if (pair[0].is_array() || pair[0].is_object()) {
    throw type_error(fmt::format("unhashable type: '{}'", pair[0].type_name()));
  }
  return pair;
}

// Bools and numbers share a rank because they compare with each other by value. The other ranks
// only serve py_order when it has no real order to give.
int type_rank(const DynValue& value) {
  if (value.is_bool() || value.is_number()) return 0;
  if (value.is_string()) return 1;
  if (value.is_null()) return 2;
  return value.is_array() ? 3 : 4;
}

// Only an integer that fits i64 counts; a float, a text, a bool or a missing member is taken as 0.
i64 whole_member_or_zero(const DynValue& record, std::string_view key) {
  return record[key].as_int().value_or(0);
}

}  // namespace

// A missing key gives the shared null, so the caller cannot tell it from a member that holds null.
// The overload with a fallback can: it returns a stored null and uses the fallback only when the
// key is absent.
const DynValue& py_dict_get(const DynValue& value, std::string_view key) {
  if (!value.is_object()) throw py_attribute_error(value, "get");
  return value[key];
}

DynValue py_dict_get(const DynValue& value, std::string_view key, DynValue fallback) {
  if (!value.is_object()) throw py_attribute_error(value, "get");
  if (const DynValue* member = value.find(key)) return *member;
  return fallback;
}

const DynValue& py_getitem(const DynValue& value, std::string_view key) {
  // find gives nullptr for anything but an object, so the checks below only choose which error
  // fits.
  if (const DynValue* member = value.find(key)) return *member;
  if (value.is_object()) throw key_error(py_str_repr(key));
  if (value.is_array()) throw type_error("list indices must be integers or slices, not str");
  if (value.is_string()) throw type_error("string indices must be integers, not 'str'");
  throw type_error(fmt::format("'{}' object is not subscriptable", value.type_name()));
}

// An empty value of another kind (null, 0, "", an empty list) passes as an object without members;
// any other non-object throws.
const DynObject& py_dict_or_empty(const DynValue& value, std::string_view attribute) {
  if (!value.is_object() && value.truthy()) throw py_attribute_error(value, attribute);
  return value.members();
}

// Returns a reference to one of its arguments, so a temporary passed as either must not be used
// beyond the full expression.
const DynValue& py_or(const DynValue& value, const DynValue& fallback) noexcept {
  return value.truthy() ? value : fallback;
}

size_t py_len(const DynValue& value) {
  if (!is_iterable(value)) {
    throw type_error(fmt::format("object of type '{}' has no len()", value.type_name()));
  }
  return value.is_string() ? char_count(value.text()) : value.size();
}

DynArray py_list(const DynValue& value) {
  if (!is_iterable(value)) throw py_not_iterable_error(value);
  // At most one of the three sources holds anything, because items(), members() and text() are
  // empty for a value of another kind. An object gives its keys, a text its characters.
  DynArray items = value.items();
  for (const DynEntry& entry : value.members()) items.emplace_back(entry.key);
  const std::string_view text = value.text();
  for (size_t offset = 0; offset < text.size();) {
    const size_t start = offset;
    utf8_next(text, offset);
    items.emplace_back(text.substr(start, offset - start));
  }
  return items;
}

DynObject py_dict_from(const DynValue& value, bool text_keys) {
  if (value.is_object()) return value.members();

  // Keys that are equal as values (1, 1.0, true) merge before they become texts.
  std::vector<DynArray> pairs;
  size_t index = 0;
  for (const DynValue& element : py_list(value)) {
    DynArray pair = pair_of(element, index++);
    // An equal key keeps its first form and place and takes the later value: [[1, "a"], [true,
    // "b"]] becomes one member "1" with "b".
    const auto same = std::ranges::find_if(pairs, [&](const auto& p) { return p[0] == pair[0]; });
    if (same == pairs.end()) {
      pairs.push_back(std::move(pair));
    } else {
      (*same)[1] = std::move(pair[1]);
    }
  }

  DynObject object;
  // Keys that differ as values may still share a text, as 1 and "1" do; set then merges them, and
  // the later value wins.
  for (DynArray& pair : pairs) object.set(py_dict_key_text(pair[0], text_keys), std::move(pair[1]));
  return object;
}

// Without text_keys, null and bools take their JSON spelling (null, true); with it, the Python one
// (None, True).
std::string py_dict_key_text(const DynValue& key, bool text_keys) {
  return !text_keys && (key.is_null() || key.is_bool()) ? json_dumps(key) : py_str(key);
}

Error py_attribute_error(const DynValue& value, std::string_view attribute) {
  return attribute_error(
      fmt::format("'{}' object has no attribute '{}'", value.type_name(), attribute));
}

Error py_not_iterable_error(const DynValue& value) {
  return type_error(fmt::format("'{}' object is not iterable", value.type_name()));
}

// An array is borrowed, not copied, so the value must outlive this object and keep its items in
// place. Other truthy values are expanded by py_list, which throws for a number or true.
PyItems::PyItems(const DynValue& value) : borrowed_(value.as_array()) {
  if (borrowed_ == nullptr && value.truthy()) made_ = py_list(value);
}

// A value about to end cannot be borrowed from, so its items are moved into made_.
PyItems::PyItems(DynValue&& value) {
  if (DynArray* items = value.as_array()) {
    made_ = std::move(*items);
  } else if (value.truthy()) {
    made_ = py_list(value);
  }
}

// Types that have no order are noted in `error`, the first one only, and the comparison still
// returns a result, so a sort can run to its end. The caller has to look at `error` afterwards.
std::weak_ordering py_order(const DynValue& a, const DynValue& b, std::optional<Error>& error) {
  if (type_rank(a) == 0 && type_rank(b) == 0) return std::strong_order(py_float(a), py_float(b));
  if (a.is_string() && b.is_string()) return a.text() <=> b.text();
  if (a == b) return std::weak_ordering::equivalent;

  if (!error) {
    error = type_error(fmt::format("'<' not supported between instances of '{}' and '{}'",
                                   a.type_name(), b.type_name()));
  }
  if (type_rank(a) != type_rank(b)) return type_rank(a) <=> type_rank(b);
  return json_dumps(a) <=> json_dumps(b);
}

void py_sort(DynArray& values) {
  std::optional<Error> error;
  std::stable_sort(values.begin(), values.end(),
                   [&](const DynValue& a, const DynValue& b) { return py_order(a, b, error) < 0; });
  // Thrown only after the sort has finished, so the values are complete but already rearranged
  // when the error arrives.
  if (error) throw *error;
}

// True when a goes before b: the higher level first, then the higher points, then the name in
// ascending order. Level 5 with 10 points precedes level 5 with 7. Names of unlike types end up in
// `error`, as in py_order.
bool level_points_name_order(const DynValue& a, const DynValue& b, std::optional<Error>& error) {
  for (const std::string_view key : {"level", "points"}) {
    const i64 first = whole_member_or_zero(a, key);
    const i64 second = whole_member_or_zero(b, key);
    if (first != second) return first > second;
  }
  return py_order(a["name"], b["name"], error) < 0;
}

}  // namespace velmor
