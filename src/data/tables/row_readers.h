// The lenient rules by which the typed tables read their documents. An integer field is quiet_int,
// an integer key try_parse_int and a text field py_str_or_empty; these are the rules for lists.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::data {

// The items of anything iterable as integers, leaving out those that do not convert.
std::vector<i64> py_int_list(const DynValue& value);
// Likewise, but a falsy item counts as 0.
std::vector<i64> py_int_or_zero_list(const DynValue& value);

}  // namespace velmor::data
