/*
 * Builds one detailed record for each support card, together with the table of experience per
 * level. support_effects_build reads the effect, unique effect and hint tables once into
 * CardEffects, and support_effect_record then looks up each card's share there. Effect values are
 * first gathered by row and then turned round by level, so both views in a record come from the
 * same numbers. A map with a composite key sorts the finished records.
 */
#include "data/derived/support_effects.h"

#include <fmt/core.h>

#include <array>
#include <set>
#include <tuple>

#include "core/ranges.h"
#include "data/derived/labels.h"
#include "data/derived/master_rows.h"
#include "data/derived/support_card_tables.h"

namespace velmor::data {
namespace {

// Effect types count from 1.
constexpr std::array<std::string_view, 32> kEffectLabels = {"friendship_bonus",
                                                            "mood_effect",
                                                            "speed_bonus",
                                                            "stamina_bonus",
                                                            "power_bonus",
                                                            "guts_bonus",
                                                            "wit_bonus",
                                                            "training_effectiveness",
                                                            "initial_speed",
                                                            "initial_stamina",
                                                            "initial_power",
                                                            "initial_guts",
                                                            "initial_wit",
                                                            "initial_friendship_gauge",
                                                            "race_bonus",
                                                            "fan_bonus",
                                                            "hint_levels",
                                                            "hint_frequency",
                                                            "specialty_priority",
                                                            "max_speed",
                                                            "max_stamina",
                                                            "max_power",
                                                            "max_guts",
                                                            "max_wit",
                                                            "event_recovery",
                                                            "event_effectiveness",
                                                            "failure_protection",
                                                            "energy_cost_reduction",
                                                            "minigame_effectiveness",
                                                            "skill_point_bonus",
                                                            "wit_friendship_recovery",
                                                            "initial_skill_points"};

constexpr CodeLabel kCommandWords[] = {{0, "friend"}, {101, "speed"},   {102, "power"},
                                       {103, "guts"}, {105, "stamina"}, {106, "wit"}};

// Level 0 stands for the "init" column; the others name a limit_lv column each, so 25 reads
// limit_lv25. The level keys of both views come from this list.
constexpr std::array kEffectLevels = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
constexpr i64 kUnchanged = -1;
constexpr int kUniqueEffectSlots = 2;
constexpr int kUniqueEffectArguments = 4;

std::string support_effect_label(i64 type) {
  // Type 1 takes the label at index 0 and type 32 the last one, while 33 becomes "effect_33". The
  // test has to come before the lookup, which would otherwise run outside the array.
  if (type < 1 || type > std::ssize(kEffectLabels)) return fmt::format("effect_{}", type);
  return std::string(kEffectLabels[type - 1]);
}

std::string support_command_label(SqliteRow card) {
  // A row without the column gives an empty text, which differs from a stored 0: that is "friend".
  if (!sqlite_row_has(card, "command_id")) return "";
  const i64 command_id = sqlite_row_int(card, "command_id");
  const auto word = label_of(kCommandWords, command_id);
  // A command without a word is shown as its number, so 104 gives "104".
  return word ? std::string(*word) : std::to_string(command_id);
}

// Level -> the effect's value there. A level without a value of its own repeats the one before.
DynObject values_by_level(SqliteRow effect) {
  DynObject values;
  // Lives across the loop so that each level starts from the one before. With init 10, then -1 at
  // level 5 and 15 at level 10, the values are 10, 10 and 15. A missing column carries the value
  // over in the same way.
  DynValue current;
  for (const int level : kEffectLevels) {
    const std::string column = level == 0 ? "init" : fmt::format("limit_lv{}", level);
    if (sqlite_row_has(effect, column)) {
      const i64 stored = sqlite_row_int(effect, column);
      // At level 0 there is nothing to repeat, so even a -1 is taken as the value.
      if (stored != kUnchanged || level == 0) current = stored;
    }
    values.set(std::to_string(level), current);
  }
  return values;
}

DynArray effect_rows(const std::vector<SqliteRow>& effects) {
  DynArray rows;
  for (const SqliteRow effect : effects) {
    const i64 type = sqlite_row_int(effect, "type");
    rows.emplace_back(DynObject{{"type", type},
                                {"label", support_effect_label(type)},
                                {"values", values_by_level(effect)}});
  }
  return rows;
}

// The same numbers the other way round: level -> label -> value.
DynObject effects_by_level(const DynArray& rows) {
  DynObject levels;
  for (const int level : kEffectLevels) {
    const std::string key = std::to_string(level);
    // set gives back a reference to the object just stored, which the inner loop fills in place.
    // The reference is used only until the next level is added.
    DynValue& effects = levels.set(key, DynObject{});
    // The key is the label, so rows that share a type end up in one entry here, while effect_rows
    // keeps each of them.
    for (const DynValue& row : rows) effects.set(row["label"].text(), row["values"][key]);
  }
  return levels;
}

DynArray unique_effects_of(SqliteRow row) {
  DynArray effects;
  for (int slot = 0; slot < kUniqueEffectSlots; ++slot) {
    // Slots count from 0 and arguments from 1: slot 1 reads type_1, value_1 and then value_1_1 to
    // value_1_4.
    const i64 type = sqlite_row_int(row, fmt::format("type_{}", slot));
    // Skips an empty slot without ending the loop, so an effect in slot 1 is kept even when slot 0
    // is empty.
    if (type == 0) continue;
    DynObject effect{{"type", type},
                     {"label", support_effect_label(type)},
                     {"value", sqlite_row_int(row, fmt::format("value_{}", slot))}};
    for (int k = 1; k <= kUniqueEffectArguments; ++k) {
      // The keys lose the slot number, so value_1_3 is stored as "value_3" and effects from both
      // slots have the same shape.
      effect.set(fmt::format("value_{}", k),
                 sqlite_row_int(row, fmt::format("value_{}_{}", slot, k)));
    }
    effects.emplace_back(std::move(effect));
  }
  return effects;
}

DynArray unique_effect_levels(const std::vector<SqliteRow>& rows) {
  DynArray levels;
  for (const SqliteRow row : rows) {
    levels.emplace_back(
        DynObject{{"level", sqlite_row_int(row, "lv")}, {"effects", unique_effects_of(row)}});
  }
  return levels;
}

// Lookup tables that are read once for the whole build, so that a card's record needs no scan of
// them.
struct CardEffects {
  GroupedRows effects;
  GroupedRows unique_effects;
  std::unordered_map<i64, std::set<i64>> hints;  // by card id
};

CardEffects card_effects_read(const MasterTables& master) {
  CardEffects tables{.effects = rows_grouped_by_id(master, "support_card_effect_table"),
                     .unique_effects = rows_grouped_by_id(master, "support_card_unique_effect")};
  for (const SqliteRow row : master_rows(master, "single_mode_hint_gain")) {
    if (const i64 hint = sqlite_row_int(row, "hint_value_1")) {
      tables.hints[sqlite_row_int(row, "support_card_id")].insert(hint);
    }
  }
  return tables;
}

DynObject support_effect_record(const MasterTables& master, SqliteRow card,
                                const CardEffects& tables) {
  const i64 id = sqlite_row_int(card, "id");
  const i64 stored_table_id = sqlite_row_int(card, "effect_table_id");
  // The same fallback as in support_cards_build: a stored 0 means the card's own id. The record
  // gives the resolved id, not the stored one.
  const i64 table_id = stored_table_id != 0 ? stored_table_id : id;
  const i64 unique_id = sqlite_row_int(card, "unique_effect_id");
  // Built once because both effect_values_by_level and effect_rows are made from it.
  const DynArray rows = effect_rows(value_or(tables.effects, table_id));
  return {{"support_card_id", id},
          {"name", support_card_name(master, id)},
          {"rarity", sqlite_row_int(card, "rarity")},
          {"command_id", sqlite_row_int(card, "command_id")},
          {"command_label", support_command_label(card)},
          {"support_card_type", sqlite_row_int(card, "support_card_type")},
          {"skill_set_id", sqlite_row_int(card, "skill_set_id")},
          {"outing_max", sqlite_row_int(card, "outing_max")},
          {"effect_table_id", table_id},
          {"unique_effect_id", unique_id},
          {"effect_values_by_level", effects_by_level(rows)},
          {"effect_rows", rows},
          {"unique_effects", unique_effect_levels(value_or(tables.unique_effects, unique_id))},
          {"hint_skill_count", value_or(tables.hints, id).size()}};
}

DynArray level_exp_rows(const MasterTables& master) {
  std::multimap<std::pair<i64, i64>, DynValue> levels;
  for (const SqliteRow row : master_rows(master, "support_card_level")) {
    DynObject level;
    copy_int_columns(row, {"rarity", "level", "total_exp"}, level);
    levels.emplace(std::pair(sqlite_row_int(row, "rarity"), sqlite_row_int(row, "level")),
                   std::move(level));
  }
  return values_in_key_order(std::move(levels));
}

}  // namespace

DynObject support_effects_build(const MasterTables& master) {
  const CardEffects tables = card_effects_read(master);
  std::multimap<std::tuple<i64, i64, std::string, i64>, DynValue> records;
  for (const SqliteRow card : master_rows(master, "support_card_data")) {
    const i64 id = sqlite_row_int(card, "id");
    if (id == 0) continue;
    DynObject record = support_effect_record(master, card, tables);
    // The key takes the name from the record, so it has to be made before the record is moved into
    // the map. Cards go by rarity, command and name, and the id settles equal names.
    std::tuple key(sqlite_row_int(card, "rarity"), sqlite_row_int(card, "command_id"),
                   record["name"].text(), id);
    records.emplace(std::move(key), std::move(record));
  }
  return {{"support_cards", values_in_key_order(std::move(records))},
          {"level_exp", level_exp_rows(master)}};
}

}  // namespace velmor::data
