/*
 * Condenses factor ids into succession rows and scores how well charas match.
 * succession_rows_build looks each id up in the factor table and lets add_factor fold it into the
 * row of its position. The scoring helpers work on id lists alone and rely on binary search, so
 * the lists they search must be ascending.
 */
#include "engines/sim_data/succession_rows.h"

#include <algorithm>

#include "engines/sim_data/document_read.h"

namespace velmor::engines {
namespace {

constexpr std::size_t kSuccessionCharas = 6;
constexpr i64 kSkillTarget = 41;

// The aptitude an effect's target names: distances, grounds, then running styles.
std::optional<i64> aptitude_of(i64 target_type) {
  // Folds three target ranges into aptitudes 0 to 9: 32 gives 1, 12 gives 5 and 23 gives 8.
  if (target_type >= 31 && target_type <= 34) return target_type - 31;
  if (target_type == 11 || target_type == 12) return target_type - 11 + 4;
  if (target_type >= 21 && target_type <= 24) return target_type - 21 + 6;
  return std::nullopt;
}

// Folds one factor into the row according to its type; unknown types change nothing. Rarity is
// held to 1 to 3 stars, so 0 counts as 1 and 5 as 3.
void add_factor(const SuccessionFactor& factor, SuccessionRow& row) {
  const i64 stars = std::clamp<i64>(factor.rarity, 1, 3);
  std::vector<i64> stats;
  for (const FactorEffect& e : factor.effects) {
    if (e.target_type >= 1 && e.target_type <= 5) stats.push_back(e.target_type - 1);
  }
  switch (factor.factor_type) {
    case 1:
      // A later factor of this type replaces an earlier one. One without a stat target clears only
      // the flag, so the stat and stars mean something only while the flag is set.
      row.has_stat_factor = !stats.empty();
      if (!stats.empty()) {
        row.stat_factor_stat = stats[0];
        row.stat_factor_stars = stars;
      }
      break;
    case 2: {
      row.has_aptitude_factor = false;
      // The first effect that names an aptitude counts and the rest are ignored.
      for (const FactorEffect& e : factor.effects) {
        if (auto aptitude = aptitude_of(e.target_type)) {
          row.has_aptitude_factor = true;
          row.aptitude_factor = *aptitude;
          row.aptitude_factor_stars = stars;
          break;
        }
      }
      break;
    }
    case 6:
      // Needs two stat effects and uses the first two; with fewer, the row stays as it was.
      if (stats.size() >= 2) {
        row.has_second_factor = true;
        row.second_factor_stats = {stats[0], stats[1]};
        row.second_factor_stars = stars;
      }
      break;
    case 3:
    case 4:
    case 5:
      // Skill factors add up over the row, at most one entry per factor, with the skill id taken
      // from value_1.
      for (const FactorEffect& e : factor.effects) {
        if (e.target_type == kSkillTarget) {
          row.skill_factors.push_back({factor.factor_type, stars, e.value_1});
          break;
        }
      }
      break;
    default: break;
  }
}

bool sorted_holds(const std::vector<i64>& list, i64 id) {
  return std::binary_search(list.begin(), list.end(), id);
}

}  // namespace

std::vector<SuccessionRow> succession_rows_build(const FactorTable& factors,
                                                 const std::vector<std::vector<i64>>& members) {
  std::vector<SuccessionRow> rows;
  for (std::size_t p = 0; p < members.size() && p < kSuccessionCharas; ++p) {
    SuccessionRow row;
    // Positions 0 and 3 are the parents; 1, 2 and 4, 5 are their parents.
    row.is_parent = p % 3 == 0;
    for (const i64 id : members[p]) {
      // Unknown ids are skipped, but the row is still added, so a row's index stays its position.
      if (auto at = factors.find(id); at != factors.end()) add_factor(at->second, row);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<i64> json_int_values(const DynValue& list) {
  std::vector<i64> out;
  for (const DynValue& item : list.items()) {
    if (auto v = whole_number(item)) out.push_back(*v);
  }
  return out;
}

std::vector<i64> factor_ids_of(const DynValue& list) {
  std::vector<i64> out;
  for (const DynValue& item : list.items()) {
    if (auto v = whole_number(item["factor_id"])) out.push_back(*v);
  }
  return out;
}

// Sums the points of the first chara's types that all others also have. If she has types 1, 2 and
// 5, the other 2 and 5, worth 7 and 3, the result is 10. A list of one chara sums all her own
// types, and a chara missing from the table makes the result 0.
i64 relation_affinity(const RelationTables& tables, const std::vector<i64>& chara_ids) {
  if (chara_ids.empty()) return 0;
  const auto first = tables.chara_relations.find(chara_ids[0]);
  if (first == tables.chara_relations.end()) return 0;
  i64 affinity = 0;
  for (const i64 type : first->second) {
    const bool shared = std::all_of(chara_ids.begin() + 1, chara_ids.end(), [&](i64 other) {
      const auto list = tables.chara_relations.find(other);
      return list != tables.chara_relations.end() && sorted_holds(list->second, type);
    });
    if (!shared) continue;
    if (auto points = tables.relation_points.find(type); points != tables.relation_points.end()) {
      affinity += points->second;
    }
  }
  return affinity;
}

i64 shared_id_points(const std::vector<i64>& first, const std::vector<i64>& second_sorted,
                     const std::vector<i64>& third) {
  if (first.empty() || second_sorted.empty()) return 0;
  std::vector<i64> shared;
  for (const i64 id : first) {
    if (sorted_holds(second_sorted, id)) shared.push_back(id);
  }
  // Sorting brings repeats together for unique, so each id counts once. With first 4, 4, 7, 9,
  // second 4, 7 and third 7, the shared ids are 4 and 7, and only 7 is in the third: 3 points.
  std::sort(shared.begin(), shared.end());
  shared.erase(std::unique(shared.begin(), shared.end()), shared.end());
  const auto in_third = std::count_if(shared.begin(), shared.end(), [&](i64 id) {
    return std::find(third.begin(), third.end(), id) != third.end();
  });
  return 3 * static_cast<i64>(in_third);
}

}  // namespace velmor::engines
