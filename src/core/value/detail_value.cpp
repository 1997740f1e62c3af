/*
 * Converts between DynValue and DetailValue trees, and writes a DetailValue as Python text. The
 * conversions deal with scalars directly and recurse through items and members; the text starts at
 * detail_value_str and alternates with detail_repr for what is nested. In the trees built here the
 * kind tells which field is in use and the others keep their defaults, so items and members can be
 * walked without asking for the kind.
 */
#include "core/value/detail_value.h"

#include <algorithm>
#include <cmath>

#include "core/value/value.h"

namespace velmor {
namespace {

using Kind = DetailValue::Kind;

// For nested values: a String gets its repr here, while detail_value_str leaves one at the root
// bare.
std::string detail_repr(const DetailValue& detail) {
  return detail.kind == Kind::String ? py_str_repr(detail.text) : detail_value_str(detail);
}

}  // namespace

// Scans in order and returns the first match. The pointer holds only until `members` changes.
const DetailValue* DetailValue::find(std::string_view key) const {
  const auto member = std::ranges::find(members, key, &DetailMember::key);
  return member == members.end() ? nullptr : &member->value;
}

void DetailValue::insert(std::string key, DetailValue value) {
  const auto member = std::ranges::find(members, key, &DetailMember::key);
  if (member == members.end()) {
    members.push_back({std::move(key), std::move(value)});
  } else {
    member->value = std::move(value);
  }
}

DetailValue detail_string(std::string text) {
  return {.kind = Kind::String, .text = std::move(text)};
}

DetailValue value_to_detail(const DynValue& value) {
  if (const auto flag = value.as_bool()) return {.kind = Kind::Bool, .flag = *flag};
  // Must come before as_number, which answers for integers too. One above the signed range has no
  // as_int and so becomes a Float.
  if (const auto integer = value.as_int()) return {.kind = Kind::Int, .integer = *integer};
  if (const auto number = value.as_number()) return {.kind = Kind::Float, .number = *number};
  if (value.is_string()) return detail_string(value.text());

  DetailValue detail;
  if (value.is_array()) detail.kind = Kind::Array;
  if (value.is_object()) detail.kind = Kind::Object;
  // Both loops can run for any kind left here: null has neither items nor members, an array no
  // members, an object no items.
  for (const DynValue& item : value.items()) detail.items.push_back(value_to_detail(item));
  for (const auto& [key, member] : value.members()) {
    // Appended without looking for the key, since the keys of a DynObject are already unique.
    detail.members.push_back({key, value_to_detail(member)});
  }
  return detail;
}

DynValue detail_to_value(const DetailValue& detail) {
  switch (detail.kind) {
    case Kind::Null: break;
    case Kind::Bool: return detail.flag;
    case Kind::Int: return detail.integer;
    case Kind::NumberText: return py_float_parse(detail.text);
    // The DynValue constructor turns an infinity or NaN into null.
    case Kind::Float: return detail.number;
    case Kind::String: return detail.text;
    case Kind::Array: {
      DynArray items;
      for (const DetailValue& item : detail.items) items.push_back(detail_to_value(item));
      return items;
    }
    case Kind::Object: {
      DynObject members;
      // set merges a repeated key: the first place stays, the last value wins.
      for (const auto& [key, member] : detail.members) members.set(key, detail_to_value(member));
      return members;
    }
  }
  return {};
}

std::string detail_value_str(const DetailValue& detail) {
  std::vector<std::string> parts;
  switch (detail.kind) {
    case Kind::Null: break;
    case Kind::Bool: return py_str(detail.flag);
    case Kind::Int: return std::to_string(detail.integer);
    case Kind::Float: return py_float_repr(detail.number);
    // The digits of a NumberText are written as they stand, so no precision is lost.
    case Kind::NumberText:
    case Kind::String: return detail.text;
    case Kind::Array:
      for (const DetailValue& item : detail.items) parts.push_back(detail_repr(item));
      return "[" + join(parts, ", ") + "]";
    case Kind::Object:
      for (const auto& [key, member] : detail.members) {
        parts.push_back(py_str_repr(key) + ": " + detail_repr(member));
      }
      return "{" + join(parts, ", ") + "}";
  }
  return "None";
}

bool detail_has_nonfinite(const DetailValue& detail) {
  // Only a Float can be the cause itself; other scalars have empty lists below and give false.
  if (detail.kind == DetailValue::Kind::Float) return !std::isfinite(detail.number);
  return std::ranges::any_of(detail.items, detail_has_nonfinite) ||
         std::ranges::any_of(detail.members, detail_has_nonfinite, &DetailMember::value);
}

}  // namespace velmor
