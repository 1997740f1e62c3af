/*
 * Reads the skill act JSON into a table keyed by a row's first number, with a 0 or 1 flag and
 * three byte masks as its value.
 */
#include <fmt/format.h>

#include "core/json/strict_json.h"
#include "engines/gm_race/race_model.h"

namespace velmor::engines {
namespace {

// Missing or non-integer cells read as 0, so a row that is not an array lands under key 0.
i64 entry(const DynValue& row, std::size_t k) {
  return row.is_array() && k < row.size() && row[k].is_int() ? row[k].as_int().value_or(0) : 0;
}

u8 mask(const DynValue& row, std::size_t k) { return static_cast<u8>(entry(row, k) & 0xff); }

}  // namespace

Outcome<SkillActTable> gm_skill_act_load(std::string_view text) {
  const StrictJson root = strict_json_parse(text);
  if (!root) return Failure{fmt::format("gm_skill_act.json parses: {}", root.error())};
  const DynValue& skills = (*root)["skills"];
  if (!skills.is_array()) return Failure{"skills"};
  SkillActTable table;
  for (const DynValue& row : skills.items()) {
    table[entry(row, 0)] = {static_cast<u8>(entry(row, 1) != 0 ? 1 : 0), mask(row, 2), mask(row, 3),
                            mask(row, 4)};
  }
  return table;
}

}  // namespace velmor::engines
