// Where each skill of master.mdb can fire: a skill whose effect lasts the whole race
// (float_ability_time_1 of -1) is passive; the terms of its conditions on the distance type, the
// running style and the ground type limit the races it fires in.
#include <algorithm>
#include <string>

#include "core/error.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "fit_gm_sim/race_fit.h"

namespace velmor::fit {
namespace {

constexpr u8 kAnyDistance = 0b1111;
constexpr u8 kAnyStyle = 0b1111;
constexpr u8 kAnyGround = 0b11;

struct Masks {
  u8 distance = 0, style = 0, ground = 0;
};

// The bit of `key==N` in one alternative of a condition, or every bit without such a term.
u8 term_mask(std::string_view alternative, std::string_view key, u8 every) {
  u8 mask = 0;
  for (const std::string_view term : split(alternative, "&")) {
    if (!term.starts_with(key)) continue;
    const auto value = parse_plain_int(term.substr(key.size()));
    if (value && *value >= 1 && *value <= 8) mask |= static_cast<u8>(1U << (*value - 1));
  }
  return mask == 0 ? every : static_cast<u8>(mask & every);
}

// A condition fires where any of its alternatives (joined by '@') may.
void add_condition(std::string_view condition, Masks& masks) {
  if (condition.empty()) return;
  for (const std::string_view alternative : split(condition, "@")) {
    masks.distance |= term_mask(alternative, "distance_type==", kAnyDistance);
    masks.style |= term_mask(alternative, "running_style==", kAnyStyle);
    masks.ground |= term_mask(alternative, "ground_type==", kAnyGround);
  }
}

}  // namespace

DynValue skill_activation_document(const engines::MasterDb& db, const DynObject& provenance) {
  auto rows = engines::mdb_query_rows(
      db, "SELECT id, float_ability_time_1, condition_1, condition_2 FROM skill_data ORDER BY id");
  if (!rows) throw runtime_error(rows.error());
  DynArray skills;
  for (const engines::SqlRow& row : *rows) {
    Masks masks;
    add_condition(engines::sql_value_to_text(row[2]), masks);
    add_condition(engines::sql_value_to_text(row[3]), masks);
    if (masks.distance == 0) masks = {kAnyDistance, kAnyStyle, kAnyGround};
    const bool passive = engines::sql_value_to_i64(row[1]) == -1;
    skills.push_back(DynArray{engines::sql_value_to_i64(row[0]), passive ? 1 : 0, masks.distance,
                              masks.style, masks.ground});
  }
  DynObject document = provenance;
  document.set("cols", DynArray{"id", "passive (float_ability_time_1 = -1)", "distance_type mask",
                                "running_style mask", "ground_type mask"});
  document.set("skills", std::move(skills));
  return document;
}

engines::SkillActTable skill_activation_table(const DynValue& document) {
  engines::SkillActTable table;
  for (const DynValue& row : document["skills"].items()) {
    const auto cell = [&](std::size_t at) { return static_cast<u8>(row[at].as_int().value_or(0)); };
    table[row[0].as_int().value_or(0)] = {cell(1), cell(2), cell(3), cell(4)};
  }
  return table;
}

}  // namespace velmor::fit
