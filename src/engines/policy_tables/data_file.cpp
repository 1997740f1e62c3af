#include "engines/policy_tables/data_file.h"

#include <fmt/core.h>

#include "core/files/files.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {

DynValue folder_json_read(const Path& folder, std::string_view relative) {
  const Path path = folder / Path(relative);
  try {
    if (auto value = read_json_file(path)) return std::move(*value);
    throw OsError(ENOENT, path.string());
  } catch (const Error& error) {
    fail_table(fmt::format("{}: {}", path.string(), error.message()));
  }
}

std::optional<i64> json_id(const DynValue* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_int()) return value->as_int();
  if (const std::string* text = value->as_string()) return parse_plain_int(str_trim(*text));
  return std::nullopt;
}

double json_number_or_zero(const DynValue* value) {
  if (value == nullptr) return 0.0;
  if (value->is_number() && !value->is_bool()) return *value->as_number();
  if (const std::string* text = value->as_string()) {
    return try_parse_float(str_trim(*text)).value_or(0.0);
  }
  return 0.0;
}

}  // namespace velmor::engines
