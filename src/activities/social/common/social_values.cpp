/*
 * Reads loosely typed values by truthiness and conversion rules. Conversions go through one
 * wrapper that rethrows failures as the social code's own error, and the "or zero" and "or empty"
 * readers test truthiness first, so a null or an empty text never reaches a conversion. Object
 * lists hold pointers into the value they were read from, which must outlive them.
 */
#include "activities/social/common/social_values.h"

#include "activities/social/common/social_errors.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// The conversion's own words, as the social code's plain failure.
template <class Convert>
auto plainly(Convert&& convert) {
  try {
    return convert();
  } catch (const Error& error) {
    // Only the message survives; the original kind and a derived error type are lost here.
    throw social_error(error.message());
  }
}

}  // namespace

const DynValue& value_get(const DynValue& value, std::string_view key) {
  // Any falsy value, such as 0 or an empty text, reads as an empty object and does not fail.
  if (!value.truthy()) return DynValue::null();
  if (!value.is_object()) {
    throw social_error(fmt::format("'{}' object has no attribute 'get'", value.type_name()));
  }
  return value[key];
}

const DynValue& value_member(const DynValue& value, std::string_view key) {
  return value.is_object() ? value[key] : DynValue::null();
}

i64 value_to_i64(const DynValue& value) {
  return plainly([&] { return py_int(value); });
}

// Only falsy values become 0; a truthy text such as "abc" still throws.
i64 value_to_i64_or_zero(const DynValue& value) { return value.truthy() ? value_to_i64(value) : 0; }

double value_to_f64(const DynValue& value) {
  return plainly([&] { return py_float(value); });
}

double float_or_zero(const DynValue& value) { return value.truthy() ? value_to_f64(value) : 0.0; }

std::string value_str_or_empty(const DynValue& value) {
  return value.truthy() ? py_str(value) : std::string();
}

std::vector<const DynValue*> value_object_elements(const DynValue& value) {
  std::vector<const DynValue*> objects;
  for (const DynValue& element : value.items()) {
    if (element.is_object()) objects.push_back(&element);
  }
  return objects;
}

bool json_value_eq(const DynValue& a, const DynValue& b) {
  // Comparing kinds first, at each depth of the recursion, keeps 1 and 1.0 apart even inside lists
  // and objects.
  if (a.kind() != b.kind()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t index = 0; index < a.size(); ++index) {
      if (!json_value_eq(a[index], b[index])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    // With equal sizes, finding each member of one object in the other is enough, so the order of
    // keys does not matter.
    if (a.size() != b.size()) return false;
    for (const auto& [key, member] : a.members()) {
      const DynValue* other = b.find(key);
      if (!other || !json_value_eq(member, *other)) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace velmor::activities
