/*
 * Reads and writes JSON files on top of the core file and JSON helpers. The readers come in strict
 * and lenient pairs: one reports a failure, the other turns it into an empty object, while
 * json_object_file_read turns it into a warning for the user. The writers all pass through
 * data_json_text and an atomic replacement.
 */
#include "data/files/data_files.h"

#include <algorithm>
#include <cmath>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/text/unicode.h"
#include "core/value/detail_value.h"
#include "core/value/value.h"

namespace velmor::data {
namespace {

// The file's text without a byte-order mark.
std::string read_utf8(const Path& path) {
  std::string text(without_bom(read_file_bytes(path)));
  utf8_require_valid(text);
  return text;
}

// Descends through arrays and objects at any depth and rejects the tree at the first number that
// is not finite. A value without children passes.
bool is_standard_json(const DetailValue& value) {
  if (value.kind == DetailValue::Kind::Float) return std::isfinite(value.number);
  return std::ranges::all_of(value.items, is_standard_json) &&
         std::ranges::all_of(value.members, is_standard_json, &DetailMember::value);
}

JsonObjectFile json_file_warning(const Path& path, std::string_view reason) {
  return {.warning =
              fmt::format("{} could not be read ({}); regenerate the game data from the Setup page",
                          path.string(), reason)};
}

}  // namespace

std::optional<DynValue> data_json_file_read(const Path& path) {
  const auto text = attempt([&] { return read_utf8(path); });
  if (!text) return std::nullopt;
  // The exact tree is only needed for a text that could hold one of the reader's extensions.
  if (contains(*text, "NaN") || contains(*text, "Infinity")) {
    // The words may also stand inside a string, as in {"name": "NaN"}, which is legal. So the
    // parsed tree decides, not the text search.
    const auto tree = attempt([&] { return py_json_loads(*text); });
    if (!tree || !is_standard_json(*tree)) return std::nullopt;
  }
  return try_json_loads(*text);
}

DynValue json_file_read_or_empty(const Path& path) {
  return data_json_file_read(path).value_or(DynObject{});
}

DynValue json_data_file_load(const Path& path) {
  try {
    // Reads without read_utf8, which would drop a byte-order mark.
    return json_loads_value(read_text_file(path));
  } catch (const OsError& error) {
    throw Error(error.kind(), error.errno_text());
  }
}

DynValue json_file_or_empty_object(const Path& path) {
  return attempt([&] { return json_data_file_load(path); }).value_or(DynObject{});
}

DynValue py_json_load_file(const Path& path) {
  try {
    return json_loads_value(read_utf8(path));
  } catch (const OsError& error) {
    // Only a missing file is reworded; other system errors pass on unchanged.
    if (error.not_found()) throw Error(error.kind(), error.errno_text());
    throw;
  }
}

JsonObjectFile json_object_file_read(const Path& path) {
  try {
    DynValue value = json_loads_value(read_utf8(path));
    if (!value.is_object()) return json_file_warning(path, "not a JSON object");
    return {.object = std::move(value)};
  } catch (const JSONDecodeError& error) {
    return json_file_warning(
        path, fmt::format("{} at line {} column {}", error.msg, error.lineno, error.colno));
  } catch (const OsError& error) {
    // A missing file is a normal state and gives an empty object without a warning. The general
    // handler must stay last, because the first one that matches is taken.
    return error.not_found() ? JsonObjectFile{} : json_file_warning(path, error.message());
  } catch (const Error& error) {
    return json_file_warning(path, error.message());
  }
}

std::string data_json_text(const DynValue& value) {
  // JSON escapes line breaks inside strings, so only those of the layout are replaced.
  return replace_all(json_dumps_indent(value, 2, /*ensure_ascii=*/false), "\n", "\r\n");
}

void json_file_write(const Path& path, const DynValue& value) {
  try {
    write_file_atomic(path, data_json_text(value));
  } catch (const Error& error) {
    // Names the file without its folder and keeps the kind, so that callers can still tell
    // failures apart.
    throw Error(error.kind(), fmt::format("{}: {}", path.filename().string(), error.message()));
  }
}

void data_file_write(const Path& base, file::Name name, const DynValue& value) {
  json_file_write(data_file_path(base, name), value);
}

}  // namespace velmor::data
