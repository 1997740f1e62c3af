/*
 * Loads JSON engine data and reads loosely typed members from it. Bytes pass a UTF-8 check and
 * then the strict parser, and errors travel as text without a path until folder_json_read adds it
 * and raises the table failure. The two member readers accept a null pointer for a missing member
 * and answer with nothing or 0.0 instead of failing.
 */
#include "engines/policy_tables/data_file.h"

#include <fmt/core.h>

#include "core/files/files.h"
#include "core/json/strict_json.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {

Outcome<DynValue> json_file_parse(const Path& path) {
  std::string bytes;
  try {
    bytes = read_file_bytes(path);
  } catch (const Error& error) {
    return Failure{error.message()};
  }
  return strict_json_bytes_parse(bytes);
}

Outcome<DynValue> strict_json_bytes_parse(std::string_view bytes) {
  // Checked before parsing so that the error can give the length and byte index of the bad
  // sequence.
  if (const auto fault = utf8_first_fault(bytes)) {
    return Failure{fmt::format("invalid utf-8 sequence of {} bytes from index {}", fault->length,
                               fault->offset)};
  }
  StrictJson parsed = strict_json_parse(bytes);
  if (!parsed) return Failure{parsed.error()};
  return std::move(*parsed);
}

DynValue folder_json_read(const Path& folder, std::string_view relative) {
  const Path path = folder / Path(relative);
  Outcome<DynValue> parsed = json_file_parse(path);
  if (!parsed) fail_table(fmt::format("{}: {}", path.string(), parsed.error()));
  return std::move(parsed).value();
}

std::optional<i64> json_id(const DynValue* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_int()) return value->as_int();
  // Ids may be stored as text: " 101 " gives 101, while "10a" gives nothing.
  if (const std::string* text = value->as_string()) return parse_plain_int(str_trim(*text));
  return std::nullopt;
}

double json_number_or_zero(const DynValue* value) {
  if (value == nullptr) return 0.0;
  // A boolean is kept out explicitly, so true reads as 0.0 and not as 1.0.
  if (value->is_number() && !value->is_bool()) return *value->as_number();
  if (const std::string* text = value->as_string()) {
    return try_parse_float(str_trim(*text)).value_or(0.0);
  }
  return 0.0;
}

}  // namespace velmor::engines
