/*
 * Reads from master.mdb what the cards of a deck can hint and how strong effects 17 and 18 are at
 * their present levels. deck_card_hints_read loads the skill table once and hands it to card_hints
 * for each occupied position. card_hints sorts the hint rows into skill groups and stat sums, then
 * gets both effects through card_effect_value_read, which turns experience into a level and
 * interpolates with card_effect_at_level. A failed query ends the read with that failure, except
 * the one for the card type.
 */
#include "engines/gm_world/deck_card_hints.h"

#include <algorithm>
#include <unordered_map>

namespace velmor::engines {
namespace {

constexpr std::array<i64, 11> kEffectLevels = {1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
constexpr std::size_t kDeckPositions = 6;
constexpr i64 kSkillHint = 0;
constexpr i64 kStatHint = 1;
constexpr i64 kSkillPointHint = 30;

// Rounds towards minus infinity where C++ division truncates towards zero, which matters when an
// effect falls between two levels: -7 over 2 gives -4, not -3.
i64 floor_div(i64 a, i64 b) {
  const i64 q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

Outcome<DeckCardHints> card_hints(const MasterDb& db, i64 card, i64 exp,
                                  const std::unordered_map<i64, std::pair<i64, i64>>& skills) {
  DeckCardHints out;
  const i64 id[] = {card};
  auto type =
      mdb_query_scalar(db, "SELECT support_card_type FROM support_card_data WHERE id = ?", id);
  out.type_one = type.ok() && *type == 1;
  auto hints =
      mdb_query_int_rows(db,
                         "SELECT hint_group, hint_gain_type, hint_value_1, hint_value_2 FROM "
                         "single_mode_hint_gain WHERE support_card_id = ? ORDER BY id",
                         id);
  if (!hints.ok()) return hints.failure();
  std::vector<i64> group_order;
  for (const IntRow& row : *hints) {
    if (row.size() < 4) continue;
    if (row[1] == kSkillHint) {
      const auto skill = skills.find(row[2]);
      // A hint whose skill is not in skill_data is dropped before its group is looked up, so it
      // cannot leave an empty group.
      if (skill == skills.end()) continue;
      // group_order and skill_hint_groups grow together, so a position in one is the position in
      // the other. Hint groups 7, 9, 7 give two entries, the first with two skills.
      auto at = std::find(group_order.begin(), group_order.end(), row[0]);
      if (at == group_order.end()) {
        group_order.push_back(row[0]);
        out.skill_hint_groups.emplace_back();
        // push_back may have moved the storage, so the iterator is taken anew.
        at = group_order.end() - 1;
      }
      out.skill_hint_groups[static_cast<std::size_t>(at - group_order.begin())].push_back(
          skill->second);
      continue;
    }
    out.has_other_hints = true;
    if (row[1] != kStatHint) continue;
    // Stats 1 to 5 go to places 0 to 4 and skill points to place 5; several rows for one stat add
    // up.
    if (row[2] >= 1 && row[2] <= 5) out.stat_hints[static_cast<std::size_t>(row[2] - 1)] += row[3];
    if (row[2] == kSkillPointHint) out.stat_hints[5] += row[3];
  }
  auto effect_17 = card_effect_value_read(db, card, exp, 17);
  if (!effect_17.ok()) return effect_17.failure();
  auto effect_18 = card_effect_value_read(db, card, exp, 18);
  if (!effect_18.ok()) return effect_18.failure();
  out.effect_17 = *effect_17;
  out.effect_18 = *effect_18;
  return out;
}

}  // namespace

i64 card_effect_at_level(const std::vector<i64>& values, i64 level) {
  std::vector<std::pair<i64, i64>> points;
  for (std::size_t i = 0; i < values.size() && i < kEffectLevels.size(); ++i) {
    if (values[i] != -1) points.emplace_back(kEffectLevels[i], values[i]);
  }
  // The points ascend by level, so the last one at or below the level and the first one above it
  // enclose it. With 10 at level 1, none at 5 and 20 at 10, level 6 gives 10 + floor(5 * 10 / 9) =
  // 15.
  const std::pair<i64, i64>* below = nullptr;
  const std::pair<i64, i64>* above = nullptr;
  for (const auto& point : points) {
    if (point.first <= level) below = &point;
    if (point.first > level && above == nullptr) above = &point;
  }
  // Before the first level with a value the effect is 0; after the last one it keeps that value.
  if (below == nullptr) return 0;
  if (above == nullptr) return below->second;
  return below->second + floor_div((level - below->first) * (above->second - below->second),
                                   above->first - below->first);
}

Outcome<i64> card_effect_value_read(const MasterDb& db, i64 card_id, i64 exp, i64 effect_type) {
  const i64 level_params[] = {card_id, exp};
  auto count =
      mdb_query_scalar(db,
                       "SELECT COUNT(*) FROM support_card_level l JOIN support_card_data d ON "
                       "d.rarity = l.rarity WHERE d.id = ? AND l.total_exp <= ?",
                       level_params);
  if (!count.ok()) return count.failure();
  // The level is the number of the rarity's thresholds that the experience has reached: with
  // thresholds 0, 50 and 120, experience 60 gives level 2. The minimum of 1 covers a card with no
  // matching row.
  const i64 level = std::max<i64>(*count, 1);
  const i64 effect_params[] = {card_id, effect_type};
  // The columns must stay in the order of kEffectLevels, as card_effect_at_level pairs them by
  // position.
  auto row = mdb_query_int_rows(
      db,
      "SELECT e.init, e.limit_lv5, e.limit_lv10, e.limit_lv15, e.limit_lv20, e.limit_lv25, "
      "e.limit_lv30, e.limit_lv35, e.limit_lv40, e.limit_lv45, e.limit_lv50 FROM "
      "support_card_effect_table e JOIN support_card_data d ON d.effect_table_id = e.id WHERE "
      "d.id = ? AND e.type = ?",
      effect_params);
  if (!row.ok()) return row.failure();
  i64 value = row->empty() ? 0 : card_effect_at_level((*row)[0], level);
  const i64 card[] = {card_id};
  auto unique = mdb_query_int_rows(
      db,
      "SELECT lv, type_0, value_0, type_1, value_1 FROM support_card_unique_effect WHERE id = ?",
      card);
  if (!unique.ok()) return unique.failure();
  if (!unique->empty() && (*unique)[0].size() >= 5 && level >= (*unique)[0][0]) {
    const IntRow& u = (*unique)[0];
    // Both slots are tested on their own, so a unique effect that names the type twice adds both
    // values.
    if (u[1] == effect_type) value += u[2];
    if (u[3] == effect_type) value += u[4];
  }
  return value;
}

Outcome<std::vector<DeckCardHints>> deck_card_hints_read(const MasterDb& db,
                                                         const std::vector<i64>& card_ids,
                                                         const std::vector<i64>& exps) {
  auto rows = mdb_query_int_rows(db, "SELECT id, group_id, rarity FROM skill_data");
  if (!rows.ok()) return rows.failure();
  std::unordered_map<i64, std::pair<i64, i64>> skills;
  for (const IntRow& row : *rows) {
    if (row.size() >= 3) skills[row[0]] = {row[1], row[2]};
  }
  std::vector<DeckCardHints> out;
  for (std::size_t j = 0; j < kDeckPositions; ++j) {
    const i64 card = j < card_ids.size() ? card_ids[j] : 0;
    if (card < 1) {
      out.emplace_back();
      continue;
    }
    // exps may be shorter than the card list; a missing entry counts as experience 0.
    auto hints = card_hints(db, card, j < exps.size() ? exps[j] : 0, skills);
    if (!hints.ok()) return hints.failure();
    out.push_back(std::move(hints).value());
  }
  return out;
}

}  // namespace velmor::engines
