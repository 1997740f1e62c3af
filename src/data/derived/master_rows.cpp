/*
 * Indexes master rows by id, copies integer columns and cleans texts for the table builders. The
 * functions keep no state between calls. They differ in how they treat a repeated id: some let the
 * last row win, while rows_grouped_by_id collects them all.
 */
#include "data/derived/master_rows.h"

#include "core/text/text.h"

namespace velmor::data {

std::unordered_map<i64, SqliteRow> rows_by_id(const MasterTables& master, std::string_view table) {
  std::unordered_map<i64, SqliteRow> index;
  for (const SqliteRow row : master_rows(master, table)) {
    index.insert_or_assign(sqlite_row_int(row, "id"), row);
  }
  return index;
}

std::unordered_map<i64, std::vector<i64>> int_columns_by_id(
    const MasterTables& master, std::string_view table,
    std::initializer_list<std::string_view> columns) {
  std::unordered_map<i64, std::vector<i64>> index;
  for (const SqliteRow row : master_rows(master, table)) {
    std::vector<i64> values;
    // Values stand in the order of the column list, and callers read them by position: for
    // {"grade", "course_set"} index 1 is the course set.
    for (const std::string_view column : columns) values.push_back(sqlite_row_int(row, column));
    index[sqlite_row_int(row, "id")] = std::move(values);
  }
  return index;
}

GroupedRows rows_grouped_by_id(const MasterTables& master, std::string_view table) {
  GroupedRows groups;
  for (const SqliteRow row : master_rows(master, table)) {
    // An id of 0 converts to false, which skips the row.
    if (const i64 id = sqlite_row_int(row, "id")) groups[id].push_back(row);
  }
  return groups;
}

void copy_int_columns(SqliteRow row, std::initializer_list<std::string_view> columns,
                      DynObject& record) {
  for (const std::string_view column : columns) record.set(column, sqlite_row_int(row, column));
}

DynObject category_text_map(const MasterTables& master, TextCategory category) {
  DynObject texts;
  for (const auto& [index, text] : master_texts(master, category)) {
    texts.set(std::to_string(index), text);
  }
  return texts;
}

std::string flatten_text(std::string_view text) {
  // The escape has to become a blank before the split, or its two characters would stay inside a
  // word.
  return join(py_str_split(replace_all(text, "\\n", " ")), " ");
}

std::string strip_bracket_title(std::string_view text) {
  constexpr std::string_view kTitleEnd = "] ";
  text = str_trim(text);
  const size_t end = text.find(kTitleEnd);
  // The blank after the bracket is required. "[Summer]" alone stays whole, because trimming has
  // removed any blank after it. Only the first title goes: "[A] [B] C" gives "[B] C".
  if (text.starts_with('[') && end != std::string_view::npos) {
    text = str_trim(text.substr(end + kTitleEnd.size()));
  }
  return std::string(text);
}

}  // namespace velmor::data
