/*
 * Turns each non-empty member of the factor document into a table entry under its own key, with
 * "other" for a null category and an empty name where none is given.
 */
#include "data/tables/factors.h"

#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::data {

FactorTable factor_map_load(const DynValue& document) {
  FactorTable factors;
  for (const auto& [key, row] : document.members()) {
    if (row.members().empty()) continue;
    factors[key] = {.name = row.contains("name") ? py_str(row["name"]) : "",
                    .category = row["category"].is_null() ? "other" : py_str(row["category"]),
                    .stars = quiet_int(row["stars"])};
  }
  return factors;
}

}  // namespace velmor::data
