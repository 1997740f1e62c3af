/*
 * Reads the support-card tables of master.mdb into one GmCardTables and answers what an effect of
 * a card is worth at a level. The card rows must be read first, because the effect and
 * unique-effect readers only add to cards already in `card_map`. Effect rows name an effect table
 * rather than a card, so the card reader also fills a temporary index from table id to card ids,
 * which the effect reader follows. The first query that fails ends the read and the partly filled
 * tables are dropped.
 */
#include "engines/grand_masters_world/gm_card_tables.h"

#include <algorithm>

#include "engines/gm_world/deck_card_hints.h"

namespace velmor::engines {
namespace {

constexpr i64 kFriendType = 2;
constexpr i64 kGroupType = 3;
// The bonus of a card's own stat: 3 speed, 4 stamina, 5 power, 6 guts, 7 wit.
constexpr u64 kFirstStatBonusEffect = 3;
constexpr i64 kLastTrainingClass = 4;

// Several cards may share one effect table, so the index keeps a list of card ids for each table
// id.
Outcome<Done> read_cards(const MasterDb& db, GmCardTables& tables,
                         std::unordered_map<i64, std::vector<i64>>& cards_by_effect_table) {
  auto rows = mdb_query_int_rows(
      db,
      "SELECT id, rarity, command_id, support_card_type, effect_table_id FROM support_card_data");
  if (!rows) return rows.failure();
  for (const IntRow& row : *rows) {
    if (row.size() < 5) continue;
    // The assignment replaces the whole entry, effects included, so it has to happen before the
    // other readers add to the card.
    tables.card_map[row[0]] =
        GmCardInfo{.rarity = row[1], .card_class = gm_card_class(row[3], row[2])};
    cards_by_effect_table[row[4]].push_back(row[0]);
  }
  return Done{};
}

Outcome<Done> read_effects(const MasterDb& db, GmCardTables& tables,
                           const std::unordered_map<i64, std::vector<i64>>& cards_by_effect_table) {
  auto rows = mdb_query_int_rows(
      db,
      "SELECT id, type, init, limit_lv5, limit_lv10, limit_lv15, limit_lv20, limit_lv25, "
      "limit_lv30, limit_lv35, limit_lv40, limit_lv45, limit_lv50 FROM support_card_effect_table");
  if (!rows) return rows.failure();
  for (const IntRow& row : *rows) {
    // A usable row has 13 columns: id, type and the eleven level values. A shorter one would be
    // read past its end by the copy below.
    if (row.size() < 2 + kCardEffectLevels) continue;
    const auto cards = cards_by_effect_table.find(row[0]);
    if (cards == cards_by_effect_table.end()) continue;
    CardEffectRow values{};
    // Column 2 is init, so slot 0 holds init and slot 10 holds limit_lv50, in the order of the
    // query's columns.
    std::copy_n(row.begin() + 2, kCardEffectLevels, values.begin());
    for (const i64 card : cards->second) {
      if (auto found = tables.card_map.find(card); found != tables.card_map.end()) {
        found->second.effects[row[1]] = values;
      }
    }
  }
  return Done{};
}

Outcome<Done> read_unique_effects(const MasterDb& db, GmCardTables& tables) {
  auto rows = mdb_query_int_rows(
      db, "SELECT id, lv, type_0, value_0, type_1, value_1 FROM support_card_unique_effect");
  if (!rows) return rows.failure();
  for (const IntRow& row : *rows) {
    if (row.size() < 6) continue;
    const auto found = tables.card_map.find(row[0]);
    if (found == tables.card_map.end()) continue;
    GmCardInfo& card = found->second;
    card.unique_level = row[1];
    // Emptied first so that a second row of the same card replaces the earlier pairs, which keeps
    // the list at two at most.
    card.unique_effects.clear();
    // Column 2 is type_0 with its value in column 3, column 4 is type_1 with its value in column
    // 5. A type below 1 marks an unused pair.
    for (const size_t column : {2U, 4U}) {
      if (row[column] >= 1) card.unique_effects.emplace_back(row[column], row[column + 1]);
    }
  }
  return Done{};
}

Outcome<Done> read_level_curves(const MasterDb& db, GmCardTables& tables) {
  auto rows = mdb_query_int_rows(
      db, "SELECT rarity, level, total_exp FROM support_card_level ORDER BY rarity, level");
  if (!rows) return rows.failure();
  for (const IntRow& row : *rows) {
    // The query's ORDER BY is what makes each curve ascend by level; the level itself is not
    // stored, only its place in the list.
    if (row.size() >= 3) tables.level_exp[row[0]].push_back(row[2]);
  }
  return Done{};
}

}  // namespace

// The card type is tested before the command, so a type 2 card with command 101 is class 5 and not
// 0. The commands do not follow the class order: 105 gives 1, while 102 gives 2.
i64 gm_card_class(i64 support_card_type, i64 command_id) {
  if (support_card_type == kFriendType) return kCardClassFriend;
  if (support_card_type == kGroupType) return kCardClassGroup;
  switch (command_id) {
    case 101: return 0;
    case 105: return 1;
    case 102: return 2;
    case 103: return 3;
    case 106: return 4;
    default: return kCardClassFriend;
  }
}

Outcome<GmCardTables> gm_card_tables_read(const MasterDb& db) {
  GmCardTables tables;
  std::unordered_map<i64, std::vector<i64>> cards_by_effect_table;
  if (auto done = read_cards(db, tables, cards_by_effect_table); !done) return done.failure();
  if (auto done = read_effects(db, tables, cards_by_effect_table); !done) return done.failure();
  if (auto done = read_unique_effects(db, tables); !done) return done.failure();
  if (auto done = read_level_curves(db, tables); !done) return done.failure();
  return tables;
}

i64 gm_card_effect_value(const GmCardInfo& card, u64 effect_type, i64 level) {
  if (effect_type == 0) {
    if (card.card_class > kLastTrainingClass) return 0;
    // A class 2 card asked for type 0 is read as type 3 + 2 = 5, the power bonus.
    effect_type = kFirstStatBonusEffect + static_cast<u64>(card.card_class);
  }
  const auto type = static_cast<i64>(effect_type);
  i64 value = 0;
  if (const auto curve = card.effects.find(type); curve != card.effects.end()) {
    value = card_effect_at_level({curve->second.begin(), curve->second.end()}, level);
  }
  // With a curve value of 10, a unique level of 30 and a matching pair worth 5, level 29 answers
  // 10 and level 30 answers 15. A type without a curve starts from 0 and can still gain the unique
  // value.
  if (card.unique_level > 0 && level >= card.unique_level) {
    for (const auto& [unique_type, unique_value] : card.unique_effects) {
      if (unique_type == type) value += unique_value;
    }
  }
  return value;
}

}  // namespace velmor::engines
