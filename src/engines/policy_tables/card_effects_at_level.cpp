/*
 * Computes support-card effects for a deck and writes them into the training tables, by two
 * routes. One queries the database card by card and remembers the results in a cache; the other
 * works from rows loaded for all cards beforehand and needs no database. Both find a card's row
 * through the card index, turn its exp into a level, interpolate between the level columns and
 * write through the same function. The index, the rarities, the exp thresholds and the sizes of
 * the effect columns must therefore be in place first.
 */
#include "engines/policy_tables/card_effects_at_level.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// The effect types in slot order; the write below puts each into its column of the tables.
constexpr i64 kEffectTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 19, 27, 28, 30, 31};
// One level for each value column of the queries below, in the same order, with "init" standing
// for level 1. A change to one list needs the same change in the others.
constexpr i64 kColumnLevels[] = {1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};

constexpr std::string_view kEffectTableSql =
    "SELECT effect_table_id FROM support_card_data WHERE id=?";
constexpr std::string_view kEffectRowSql =
    "SELECT init, limit_lv5, limit_lv10, limit_lv15, limit_lv20, limit_lv25, limit_lv30, "
    "limit_lv35, limit_lv40, limit_lv45, limit_lv50 FROM support_card_effect_table WHERE id=? AND "
    "type=?";
constexpr std::string_view kCardTablesSql = "SELECT id, effect_table_id FROM support_card_data";
// The id and type come first here, so the level columns start at the third one.
constexpr std::string_view kAllEffectRowsSql =
    "SELECT id, type, init, limit_lv5, limit_lv10, limit_lv15, limit_lv20, limit_lv25, limit_lv30, "
    "limit_lv35, limit_lv40, limit_lv45, limit_lv50 FROM support_card_effect_table";

// Counts the exp thresholds of the card's rarity that the exp has reached: with thresholds 0, 50,
// 120 an exp of 60 gives level 2. A row past the rarity list is treated as rarity 0.
i64 card_level(const TrainingTable& training, i64 row, i64 exp) {
  const i64 rarity = row < static_cast<i64>(training.rarity.size())
                         ? training.rarity[static_cast<size_t>(row)]
                         : 0;
  if (rarity < 0) return 1;
  const u64 width = training.level_cols;
  // The thresholds are one flat list with a row per rarity; this makes sure the whole row exists
  // before it is read, and falls back to level 1.
  if (width == 0 || training.level_exp.size() < width * static_cast<u64>(rarity + 1)) return 1;
  i64 level = 0;
  for (u64 l = 0; l < width; ++l) {
    if (training.level_exp[static_cast<size_t>(static_cast<u64>(rarity) * width + l)] <= exp) {
      ++level;
    }
  }
  return std::max<i64>(level, 1);
}

// Runs one query for the card's effect table and one for each effect type. A type without a row
// gives 0, and if several rows match, the last one counts.
Reals read_effects(const MasterDbContext& handle, i64 card_id, i64 level) {
  const auto tables = take(mdb_query_int_rows(handle, kEffectTableSql, std::vector<i64>{card_id}));
  const i64 table_id = !tables.empty() && !tables[0].empty() ? tables[0][0] : 0;
  Reals values;
  for (const i64 type : kEffectTypes) {
    double value = 0;
    for (const SqlRow& row :
         take(mdb_query_rows(handle, kEffectRowSql, std::vector<i64>{table_id, type}))) {
      value = static_cast<double>(effect_row_value_at(row, level));
    }
    values.push_back(value);
  }
  return values;
}

// A column too short for the index is left as it is, so a write never enlarges a table.
void put(Reals& column, size_t index, double value) {
  if (index < column.size()) column[index] = value;
}

// Needs all thirteen values in slot order, as they are read without a bounds check. Slots 2 to 6
// go side by side into a column with five cells per row: row 3 fills cells 15 to 19.
void write_row(TrainingTable& training, size_t row, const Reals& values) {
  put(training.fb, row, values[0]);
  put(training.mood, row, values[1]);
  for (size_t c = 0; c < 5; ++c) put(training.statb, 5 * row + c, values[2 + c]);
  put(training.train, row, values[7]);
  put(training.spec, row, values[8]);
  put(training.fail_cut, row, values[9]);
  put(training.energy_cut, row, values[10]);
  put(training.spb, row, values[11]);
  put(training.wit_rec, row, values[12]);
}

}  // namespace

// Nulls and -1 mark levels without a value and are passed over. With 5 at level 1, nothing at
// level 5 and 10 at level 10, level 7 gives 5 + 6 × 5 / 9 = 8.33, so 8.
i64 effect_row_value_at(const SqlRow& row, i64 level) {
  std::optional<std::pair<i64, i64>> lo;
  std::optional<std::pair<i64, i64>> hi;
  for (size_t k = 0; k < std::size(kColumnLevels) && k < row.size(); ++k) {
    if (std::holds_alternative<std::monostate>(row[k])) continue;
    const i64 value = sql_value_to_i64(row[k]);
    if (value == -1) continue;
    if (kColumnLevels[k] <= level) {
      lo = {kColumnLevels[k], value};
    } else if (!hi) {
      hi = {kColumnLevels[k], value};
    }
  }
  if (!lo) return 0;
  if (!hi) return lo->second;
  const double step = static_cast<double>(level - lo->first) *
                      static_cast<double>(hi->second - lo->second) /
                      static_cast<double>(hi->first - lo->first);
  return static_cast<i64>(std::floor(static_cast<double>(lo->second) + step));
}

Outcome<CardEffectRows> card_effect_rows_read(const MasterDbContext& handle) {
  return table_outcome([&] {
    // A card reads the effect table of its first row, as a query for the card alone does.
    std::unordered_map<i64, i64> table_of_card;
    for (const IntRow& row : take(mdb_query_int_rows(handle, kCardTablesSql))) {
      // Inserting does not overwrite, which is what keeps the first row of a card.
      if (row.size() >= 2) table_of_card.emplace(row[0], row[1]);
    }
    // The map is turned round because several cards may share one effect table, and each row then
    // goes to all of them.
    std::unordered_map<i64, std::vector<i64>> cards_of_table;
    for (const auto& [card, table] : table_of_card) cards_of_table[table].push_back(card);
    CardEffectRows rows;
    for (SqlRow& row : take(mdb_query_rows(handle, kAllEffectRowsSql))) {
      if (row.size() < 2) continue;
      const i64 table = sql_value_to_i64(row[0]);
      const i64 type = sql_value_to_i64(row[1]);
      const auto* slot = std::find(std::begin(kEffectTypes), std::end(kEffectTypes), type);
      const auto found = cards_of_table.find(table);
      if (slot == std::end(kEffectTypes) || found == cards_of_table.end()) continue;
      const SqlRow levels(row.begin() + 2, row.end());
      for (const i64 card : found->second) {
        std::vector<SqlRow>& of_card = rows[card];
        // Sizes the list on the card's first row and changes nothing afterwards; slots that get no
        // row stay empty.
        of_card.resize(std::size(kEffectTypes));
        of_card[static_cast<size_t>(slot - std::begin(kEffectTypes))] = levels;
      }
    }
    return rows;
  });
}

void card_effects_from_rows(const CardEffectRows& rows, TrainingTable& training,
                            std::span<const i64> card_ids, std::span<const i64> exps) {
  const auto& index = training.card_index;
  for (size_t k = 0; k < card_ids.size(); ++k) {
    const i64 id = card_ids[k];
    // An id past the end of the index reads its last cell, and an id of zero or less gives row 0,
    // which is skipped.
    const i64 row = id > 0 && !index.empty()
                        ? index[std::min<size_t>(static_cast<size_t>(id), index.size() - 1)]
                        : 0;
    if (row < 1) continue;
    const i64 level = card_level(training, row, k < exps.size() ? exps[k] : 0);
    Reals values(std::size(kEffectTypes), 0.0);
    if (const auto found = rows.find(id); found != rows.end()) {
      for (size_t t = 0; t < values.size() && t < found->second.size(); ++t) {
        if (!found->second[t].empty()) {
          values[t] = static_cast<double>(effect_row_value_at(found->second[t], level));
        }
      }
    }
    write_row(training, static_cast<size_t>(row), values);
  }
}

Outcome<Done> card_effects_at_level(const MasterDbContext& handle, CardEffectCache& cache,
                                    TrainingTable& training, const Ints& card_ids,
                                    const Ints& exps) {
  return table_outcome([&] {
    for (size_t k = 0; k < card_ids.size(); ++k) {
      const i64 id = card_ids[k];
      const i64 exp = k < exps.size() ? exps[k] : 0;
      const auto& index = training.card_index;
      const i64 row = id > 0 && !index.empty()
                          ? index[std::min<size_t>(static_cast<size_t>(id), index.size() - 1)]
                          : 0;
      // Row 0 stands for every card outside the tables' list.
      if (row < 1) continue;
      const i64 level = card_level(training, row, exp);
      // The level is part of the key, so a card that has levelled up is read anew.
      auto cached = cache.find({id, level});
      if (cached == cache.end())
        cached = cache.emplace(std::pair{id, level}, read_effects(handle, id, level)).first;
      // Written on a cache hit too, since the cache knows the values but not whether these tables
      // already hold them.
      write_row(training, static_cast<size_t>(row), cached->second);
    }
    return Done{};
  });
}

}  // namespace velmor::engines
