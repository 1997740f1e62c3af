/*
 * Stores one number as a small JSON object and reads it back leniently: a mark at the start is cut
 * off, and a number, a boolean or a text holding a number is accepted. Both directions catch
 * Error, so a failing disk costs the caller the stored value and not the start.
 */
#include "activities/independent_training/start/clock_offset.h"

#include <string>

#include "core/files/files.h"
#include "core/json/strict_json.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "platform/files.h"

namespace velmor::activities {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

std::optional<double> it_clock_offset_read(const Path& path) {
  std::string text;
  try {
    text = read_file_bytes(path);
  } catch (const Error&) {
    return std::nullopt;
  }
  if (!is_valid_utf8(text)) return std::nullopt;
  std::string_view body = text;
  // A file of just the three mark bytes passes this test and leaves an empty body for the parser.
  if (body.size() > 2 && body.starts_with(kBom)) body.remove_prefix(kBom.size());
  const StrictJson parsed = strict_json_parse(body);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const DynValue* offset = parsed->find("offset");
  if (!offset) return std::nullopt;
  // Booleans are tested before numbers: true reads as 1.0 and false as 0.0.
  if (offset->is_bool()) return offset->truthy() ? 1.0 : 0.0;
  if (offset->is_number()) return offset->as_number();
  if (offset->is_string()) return try_float(DynValue(std::string(str_trim(offset->text()))));
  return std::nullopt;
}

void it_clock_offset_write(const Path& path, double offset) {
  try {
    platform::create_folders(path.parent_path());
    write_file_atomic(path, "{\"offset\": " + py_float_repr(offset) + "}");
  } catch (const Error&) {
  }
}

}  // namespace velmor::activities
