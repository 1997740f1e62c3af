// Reading and writing JSON text. The reader accepts NaN and Infinity, refuses a byte-order mark,
// nests at most 200 deep and reports positions in characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/value/dyn_value.h"

namespace velmor {

struct DetailValue;

// Its message is "<msg>: line <lineno> column <colno> (char <pos>)".
class JSONDecodeError : public Error {
 public:
  JSONDecodeError(std::string msg, size_t lineno, size_t colno, size_t pos);

  std::string msg;
  size_t lineno;
  size_t colno;
  size_t pos;
};

// NaN and the infinities become null, with a warning in the log. Invalid UTF-8 becomes U+FFFD.
DynValue json_loads_value(std::string_view text);
std::optional<DynValue> try_json_loads(std::string_view text);
// For preset files: NaN and the infinities become null silently, and nesting ends at 127.
DynValue json_text_parse_lenient(std::string_view text);
// The exact tree, and its narrowing to a DynValue.
DetailValue py_json_loads(std::string_view text);
DynValue py_json_load(const DetailValue& detail);

// How a float is written. Python's repr ("1e-05", "1e+16") is the settings' and the replies' form;
// Shortest is plain from 0.00001 up to below 10^16 and otherwise "1e-6", "1e16", "1.5e20", with a
// non-finite number as null.
enum class FloatStyle { Python, Shortest };

struct JsonDumpOptions {
  std::optional<size_t> indent;
  std::string_view item_separator = ",";
  std::string_view key_separator = ":";
  bool ensure_ascii = false;
  bool sort_keys = false;
  FloatStyle float_style = FloatStyle::Python;
};

inline constexpr JsonDumpOptions kJsonCompact{};
inline constexpr JsonDumpOptions kJsonSpaced{
    .item_separator = ", ", .key_separator = ": ", .ensure_ascii = true};
inline constexpr JsonDumpOptions kJsonIndented{
    .indent = 2, .key_separator = ": ", .ensure_ascii = true};
inline constexpr JsonDumpOptions kJsonCanonical{.ensure_ascii = true, .sort_keys = true};

// No blank anywhere, floats in the shortest form.
inline constexpr JsonDumpOptions kJsonTight{.float_style = FloatStyle::Shortest};

std::string json_dumps(const DynValue& value, const JsonDumpOptions& options = kJsonCompact);
// The shortest digits that read back as `number`, laid out as FloatStyle::Shortest says; finite
// only.
std::string shortest_float_text(double number);
// With ": " after keys, and ", " between items unless they are indented.
std::string json_dumps_indent(const DynValue& value, std::optional<size_t> indent,
                              bool ensure_ascii);
std::string detail_dumps(const DetailValue& detail, const JsonDumpOptions& options = kJsonCompact);

// These append to `out`.
void json_write_value(const DynValue& value, const JsonDumpOptions& options, std::string& out);
void json_write_escaped(std::string_view text, bool ensure_ascii, std::string& out);

}  // namespace velmor
