/*
 * Turns two parent records into the succession rows and persons of a trainee. Each parent is
 * followed by her own two forebears, giving six persons in a fixed order that the factor lists
 * share. When enough is known, relation points and points for shared wins are added up into an
 * affinity for each person.
 */
#include <algorithm>

#include "engines/gm_state/career_setup.h"
#include "engines/gm_world/gm_world_model.h"

namespace velmor::engines {
namespace {

constexpr std::size_t kPersons = 6;

// Integers as the trained-character records carry them: floats and other kinds do not count.
i64 card_id_of(const DynValue& record) {
  // Anything but an integer gives 0, which for a parent later switches the affinity step off.
  const DynValue& v = record["card_id"];
  return v.is_int() ? v.as_int().value_or(0) : 0;
}

SuccessionPerson person_of(const DynValue* record) {
  if (record == nullptr) return {};
  return {.chara_id = card_id_of(*record) / 100,
          .win_saddle_ids = json_int_values((*record)["win_saddle_id_array"])};
}

// Returns the first entry at the position, as a pointer into the parent's own data, or null when
// there is none.
const DynValue* grandparent(const DynValue& parent, i64 position) {
  for (const DynValue& entry : parent["succession_chara_array"].items()) {
    const DynValue& at = entry["position_id"];
    if (entry.is_object() && at.is_int() && at.as_int() == position) return &entry;
  }
  return nullptr;
}

}  // namespace

std::optional<SetupSuccession> succession_rows_with_affinity(const GmWorldModel& world,
                                                             std::span<const DynValue> parents,
                                                             i64 trainee_card_id) {
  if (parents.size() < 2 || !world.succession) return std::nullopt;
  std::vector<std::vector<i64>> factors;
  std::vector<SuccessionPerson> persons;
  for (const DynValue& parent : parents.first(2)) {
    if (!parent.is_object()) return std::nullopt;
    // A parent without factors fails the whole result, while a missing grandparent only adds an
    // empty list.
    std::vector<i64> own = factor_ids_of(parent["factor_info_array"]);
    if (own.empty()) return std::nullopt;
    factors.push_back(std::move(own));
    persons.push_back(person_of(&parent));
    // Fixes the order: parents at 0 and 3, their forebears at 1, 2 and 4, 5. Absent ones still
    // take a place, or the indices below would shift.
    for (i64 position : {10, 20}) {
      const DynValue* g = grandparent(parent, position);
      factors.push_back(g != nullptr ? factor_ids_of((*g)["factor_info_array"])
                                     : std::vector<i64>{});
      persons.push_back(person_of(g));
    }
  }
  const SuccessionTables& tables = *world.succession;
  auto rows = std::make_shared<SuccessionRows>();
  rows->rows = succession_rows_build(tables.factors, factors);
  // Keeps no more persons than rows; with fewer than six left, no affinity is computed.
  persons.resize(std::min(persons.size(), rows->rows.size()));

  if (persons.size() >= kPersons && persons[0].chara_id != 0 && persons[3].chara_id != 0) {
    const i64 t = trainee_card_id / 100;
    const auto rel = [&](std::vector<i64> charas) {
      return relation_affinity(tables.relations, charas);
    };
    const auto wins = [&](const SuccessionPerson& a, const SuccessionPerson& b) {
      return shared_id_points(a.win_saddle_ids, tables.g1_saddle_ids, b.win_saddle_ids);
    };
    const SuccessionPerson &p1 = persons[0], &p2 = persons[3];
    const i64 pair = rel({p1.chara_id, p2.chara_id}) + wins(p1, p2);
    const auto line = [&](const SuccessionPerson& p, const SuccessionPerson& g) {
      return rel({t, p.chara_id, g.chara_id}) + wins(p, g);
    };
    const i64 a1 = line(p1, persons[1]), a2 = line(p1, persons[2]);
    const i64 a4 = line(p2, persons[4]), a5 = line(p2, persons[5]);
    // A parent's total includes the pair points and both of her lines, while a grandparent has
    // just her own line. With 10 for trainee and parent, 20 for the pair and lines of 5 and 7, the
    // parent gets 42 and the grandparents 5 and 7.
    const std::array<i64, kPersons> affinity{rel({t, p1.chara_id}) + pair + a1 + a2, a1, a2,
                                             rel({t, p2.chara_id}) + pair + a4 + a5, a4, a5};
    for (std::size_t k = 0; k < kPersons; ++k) persons[k].affinity = affinity[k];
  }
  return SetupSuccession{.rows = std::move(rows), .persons = std::move(persons)};
}

}  // namespace velmor::engines
