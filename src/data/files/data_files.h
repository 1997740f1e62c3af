// Reading and writing the JSON files of the data folder. The readers differ in what they do about
// a file that is missing or damaged, and about a byte-order mark.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"
#include "data/files/file_names.h"

namespace velmor::data {

// Nothing unless the file holds exactly one standard JSON value. A byte-order mark is skipped.
std::optional<DynValue> data_json_file_read(const Path& path);
// Likewise, with an empty object in place of nothing.
DynValue json_file_read_or_empty(const Path& path);

// Throws on any failure, a byte-order mark included.
DynValue json_data_file_load(const Path& path);
// Likewise, with an empty object in place of an error.
DynValue json_file_or_empty_object(const Path& path);

// Throws on any failure, in the script language's wording. A byte-order mark is skipped.
DynValue py_json_load_file(const Path& path);

struct JsonObjectFile {
  DynValue object = DynObject{};
  // What to tell the user about a file that exists and cannot be used.
  std::optional<std::string> warning;
};
JsonObjectFile json_object_file_read(const Path& path);

// Indented by two, with CR LF line ends and no final one.
std::string data_json_text(const DynValue& value);
// Replaces the file whole. Throws "<file name>: <reason>".
void json_file_write(const Path& path, const DynValue& value);
// Writes <base>/data/<name>.
void data_file_write(const Path& base, file::Name name, const DynValue& value);

}  // namespace velmor::data
