// Skill code never fails on a malformed preset, data file or reply: it reads them through these.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/lenient.h"

namespace velmor::roster {

// list(value); empty when the value cannot be listed.
DynArray list_or_empty(const DynValue& value);
// The same items, each as text.
std::vector<std::string> row_text_list(const DynValue& value);
// The items of an array that are texts.
std::vector<std::string> json_texts_of_array(const DynValue& value);
// The truthy items of an array, each as text.
std::vector<std::string> skill_list_texts(const DynValue& value);

// A copy of the object (an empty one for anything else) with one member set.
DynValue object_with_key(DynValue object, std::string_view key, DynValue value);

}  // namespace velmor::roster
