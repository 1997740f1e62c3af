// Reads the columns of a table out of its CREATE TABLE text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace velmor::data {

struct TableDefinition {
  std::vector<std::string> columns;
  // The INTEGER PRIMARY KEY column, which the file stores as null and which reads as the rowid.
  std::optional<size_t> rowid_alias;
  // The columns of REAL affinity, whose whole numbers the file stores as integers.
  std::vector<size_t> real_columns;
  bool without_rowid = false;
};

// Nothing when the text has no complete column list.
std::optional<TableDefinition> table_definition_parse(std::string_view sql);

}  // namespace velmor::data
