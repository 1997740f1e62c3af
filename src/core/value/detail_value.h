// DetailValue, the JSON tree of request bodies and validation errors. Unlike DynValue it keeps
// integers of any size exactly, and floats that are not finite.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor {

struct DetailMember;

struct DetailValue {
  enum class Kind : u8 { Null, Bool, Int, NumberText, Float, String, Array, Object };

  Kind kind = Kind::Null;
  bool flag = false;  // Bool
  i64 integer = 0;    // Int
  double number = 0;  // Float
  std::string text;   // String, and the digits of a NumberText (an integer beyond 64 bits)
  std::vector<DetailValue> items;
  std::vector<DetailMember> members;

  // The member of that name, or nullptr.
  const DetailValue* find(std::string_view key) const;
  // An existing key keeps its position; a new one goes to the end.
  void insert(std::string key, DetailValue value);
};

struct DetailMember {
  std::string key;
  DetailValue value;
};

DetailValue detail_string(std::string text);
DetailValue value_to_detail(const DynValue& value);
// Integers beyond the signed range become floats, and floats that are not finite become null.
DynValue detail_to_value(const DetailValue& detail);
// As py_str.
std::string detail_value_str(const DetailValue& detail);
// Whether a float anywhere in the tree is infinite or NaN.
bool detail_has_nonfinite(const DetailValue& detail);

}  // namespace velmor
