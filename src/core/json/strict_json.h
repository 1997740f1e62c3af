// The strict JSON grammar of the model files, engines.json and the models routes' bodies: no
// byte-order mark, no NaN or Infinity, nothing after the value but blanks, tabs and line ends.
//
//   const auto value = strict_json_parse(bytes);
//   if (!value) return "the body is not JSON: " + value.error();
#pragma once

#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor {

// The value, or why the text is not one: "<fault> at line <l> column <c>", the column counting the
// characters read on that line ("EOF while parsing a value at line 1 column 0" for no text).
class StrictJson {
 public:
  bool has_value() const { return error_.empty(); }
  explicit operator bool() const { return has_value(); }
  const DynValue& operator*() const { return value_; }
  DynValue& operator*() { return value_; }
  const DynValue* operator->() const { return &value_; }
  const std::string& error() const { return error_; }

  static StrictJson of(DynValue value);
  static StrictJson failed(std::string error);

 private:
  DynValue value_;
  std::string error_;
};

// Integers beyond the 64-bit ranges read as floats. Nesting deeper than `max_depth` is refused
// ("recursion limit exceeded").
StrictJson strict_json_parse(std::string_view text, size_t max_depth = 128);

}  // namespace velmor
