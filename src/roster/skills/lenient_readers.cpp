/*
 * Reads lists out of loosely typed values by passing over what does not fit, so that callers can
 * loop over the result without checking its type first.
 */
#include "roster/skills/lenient_readers.h"

#include "core/value/value.h"

namespace velmor::roster {

// As with Python's list(), an object gives its keys and a text its single characters, so a caller
// that expects a lone name has to test for text first.
DynArray list_or_empty(const DynValue& value) {
  const bool listable = value.is_array() || value.is_object() || value.is_string();
  return listable ? py_list(value) : DynArray();
}

std::vector<std::string> row_text_list(const DynValue& value) {
  std::vector<std::string> texts;
  for (const DynValue& item : list_or_empty(value)) texts.push_back(py_str(item));
  return texts;
}

std::vector<std::string> json_texts_of_array(const DynValue& value) {
  std::vector<std::string> texts;
  for (const DynValue& item : value.items()) {
    // Other items are dropped here, not turned into text as in row_text_list.
    if (item.is_string()) texts.push_back(item.text());
  }
  return texts;
}

std::vector<std::string> skill_list_texts(const DynValue& value) {
  std::vector<std::string> texts;
  for (const DynValue& item : value.items()) {
    if (item.truthy()) texts.push_back(py_str(item));
  }
  return texts;
}

DynValue object_with_key(DynValue object, std::string_view key, DynValue value) {
  object.set(key, std::move(value));
  return object;
}

}  // namespace velmor::roster
