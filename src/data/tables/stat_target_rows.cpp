/*
 * Looks up a five-number row by trying keys from the most specific to the most general and returns
 * it with its last two numbers swapped.
 */
#include "data/tables/stat_target_rows.h"

#include <fmt/core.h>

namespace velmor::data {

std::optional<DynArray> stat_target_row(const DynValue& table, i64 scenario_id,
                                        std::string_view distance, std::string_view style) {
  const DynValue& rows = table[std::to_string(scenario_id)];
  // For "mile" and "pace" the keys are "mile|pace", "mile", "*|pace" and the scenario's default,
  // then the table's own default. A candidate without exactly five items is passed over.
  for (const DynValue* candidate :
       {&rows[fmt::format("{}|{}", distance, style)], &rows[distance],
        &rows[fmt::format("*|{}", style)], &rows["_default"], &table["_default"]}) {
    // The table has wit before guts.
    const DynArray& row = candidate->items();
    if (row.size() == 5) return DynArray{row[0], row[1], row[2], row[4], row[3]};
  }
  return std::nullopt;
}

}  // namespace velmor::data
