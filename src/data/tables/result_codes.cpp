/*
 * Loads a table of texts by result code and tells from a code's title whether it means
 * maintenance, with a fixed list of codes to fall back on.
 */
#include "data/tables/result_codes.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::data {

ResultCodeTable result_codes_load(const Path& base) {
  const auto document =
      attempt([&] { return DynValue(read_json_file(data_file_path(base, file::kResultCodes))); });
  ResultCodeTable table;
  if (!document) return table;
  for (const auto& [name, texts] : document->members()) {
    if (const auto code = try_parse_int(name); code && texts.is_object()) table[*code] = texts;
  }
  return table;
}

bool result_code_is_maintenance(const ResultCodeTable& table, i64 code, TitleSpaces spaces) {
  // This also holds for an empty table. Once a single entry has content the fixed list is out of
  // play, and a code without an entry counts as no maintenance.
  if (std::ranges::none_of(table, [](const auto& entry) { return entry.second.truthy(); })) {
    return (code >= 901 && code <= 961) || is_one_of(code, 101, 965, 967, 991);
  }
  // The title must say so exactly, but for the case of its letters.
  const DynValue* texts = find_in(table, code);
  if (!texts) return false;
  const std::string text = (*texts)["title"].text();
  // The title is a view into `text`, which therefore has to stay alive until the comparison.
  const std::string_view title = spaces == TitleSpaces::Stripped ? py_strip(text) : text;
  return is_one_of(to_lower(title), "under maintenance", "feature maintenance");
}

}  // namespace velmor::data
