/*
 * Reshapes the support card tables of the master data into objects and arrays, each through a
 * builder that can be called on its own. The usual path is to group or index the side tables
 * first, then walk support_card_data and look up what belongs to each card. Ordered maps and sets
 * stand between the rows and the results, so their keys, and not the tables, set the order of the
 * cards.
 */
#include "data/derived/support_card_tables.h"

#include <fmt/core.h>

#include <set>

#include "core/ranges.h"
#include "data/derived/labels.h"
#include "data/derived/master_rows.h"

namespace velmor::data {
namespace {

constexpr CodeLabel kRarities[] = {{1, "R"}, {2, "SR"}, {3, "SSR"}};
// A type without an entry here falls back to the training label in support_list_build.
constexpr CodeLabel kCardTypes[] = {{2, "Friends"}, {3, "Group"}};
constexpr CodeLabel kTrainings[] = {
    {101, "Speed"}, {102, "Power"}, {103, "Guts"}, {105, "Stamina"}, {106, "Wisdom"}};

constexpr int kLimitBreaks = 4;
constexpr i64 kSkillHint = 0;  // the other hint types give stats

DynArray rows_to_objects(const GroupedRows& groups, i64 id) {
  DynArray objects;
  for (const SqliteRow row : value_or(groups, id)) objects.push_back(sqlite_row_to_json(row));
  return objects;
}

// Card id -> the distinct values of one column, ascending.
std::map<i64, DynArray> values_by_card(const SqliteTable& table, std::string_view column) {
  // The set of pairs both sorts and drops repeats: rows (9, 7), (9, 3) and (9, 7) give card 9 the
  // values [3, 7].
  std::set<std::pair<i64, i64>> pairs;
  for (const SqliteRow row : table) {
    pairs.insert({sqlite_row_int(row, "support_card_id"), sqlite_row_int(row, column)});
  }
  std::map<i64, DynArray> values;
  for (const auto& [card_id, value] : pairs) values[card_id].emplace_back(value);
  return values;
}

// The highest level at each number of limit breaks.
DynArray limit_columns(SqliteRow row) {
  DynArray caps;
  // Runs from 0 to kLimitBreaks inclusive, so the array has five caps and its index is the number
  // of limit breaks.
  for (int breaks = 0; breaks <= kLimitBreaks; ++breaks) {
    caps.emplace_back(sqlite_row_int(row, fmt::format("limit_{}", breaks)));
  }
  return caps;
}

}  // namespace

std::string support_card_name(const MasterTables& master, i64 card_id) {
  return strip_bracket_title(master_text_or_id(master, TextCategory::SupportCardName, card_id));
}

DynObject support_list_build(const MasterTables& master) {
  std::map<i64, DynObject> cards;
  for (const SqliteRow row : master_rows(master, "support_card_data")) {
    const i64 id = sqlite_row_int(row, "id");
    if (id == 0) continue;
    const auto rarity = label_of(kRarities, sqlite_row_int(row, "rarity"));
    const auto card_type = label_of(kCardTypes, sqlite_row_int(row, "support_card_type"));
    const auto training = label_of(kTrainings, sqlite_row_int(row, "command_id"));
    // The card type outranks the training: a card of type 2 is "Friends" even with command 101,
    // while type 1 with command 101 gives "Speed". Codes in neither table give an empty text.
    cards[id] = DynObject{{"name", support_card_name(master, id)},
                          {"rarity", rarity.value_or("")},
                          {"type", card_type.value_or(training.value_or(""))}};
  }
  return int_map_to_object(std::move(cards));
}

DynArray support_cards_build(const MasterTables& master) {
  const GroupedRows effects = rows_grouped_by_id(master, "support_card_effect_table");
  const GroupedRows unique_effects = rows_grouped_by_id(master, "support_card_unique_effect");
  std::multimap<std::pair<i64, i64>, DynValue> cards;
  for (const SqliteRow row : master_rows(master, "support_card_data")) {
    const i64 id = sqlite_row_int(row, "id");
    if (id == 0) continue;
    DynObject card{{"support_card_id", id}, {"name", support_card_name(master, id)}};
    copy_int_columns(row, {"rarity", "command_id", "support_card_type"}, card);
    const i64 table_id = sqlite_row_int(row, "effect_table_id");
    // An effect_table_id of 0 means that the effect rows are filed under the card's own id.
    card.set("effect_rows", rows_to_objects(effects, table_id != 0 ? table_id : id));
    card.set("unique_effect_rows",
             rows_to_objects(unique_effects, sqlite_row_int(row, "unique_effect_id")));
    cards.emplace(std::pair(sqlite_row_int(row, "rarity"), id), std::move(card));
  }
  return values_in_key_order(std::move(cards));
}

DynObject support_card_chara_build(const MasterTables& master) {
  const auto groups = values_by_card(master_rows(master, "support_card_group"), "chara_id");
  const auto bans =
      values_by_card(master_rows(master, "single_mode_restrict_support"), "scenario_id");
  // The character stands first in the pair so that the cards of one character come out together,
  // in order of id.
  std::set<std::pair<i64, i64>> by_chara;
  for (const SqliteRow row : master_rows(master, "support_card_data")) {
    if (const i64 id = sqlite_row_int(row, "id")) {
      by_chara.emplace(sqlite_row_int(row, "chara_id"), id);
    }
  }
  DynObject cards;
  for (const auto& [chara_id, id] : by_chara) {
    // A card without group or ban rows still gets both fields, as empty arrays.
    cards.set(std::to_string(id),
              DynObject{{"chara", chara_id},
                        {"name", master_text_or_empty(master, TextCategory::SupportCardName, id)},
                        {"group", value_or(groups, id)},
                        {"banned_in", value_or(bans, id)}});
  }
  return cards;
}

DynObject support_card_effects_build(const MasterTables& master) {
  constexpr int kLevelStep = 5;
  constexpr int kHighestLevel = 50;
  const GroupedRows effects = rows_grouped_by_id(master, "support_card_effect_table");
  std::map<i64, DynObject> cards;
  for (const SqliteRow row : master_rows(master, "support_card_data")) {
    const i64 id = sqlite_row_int(row, "id");
    if (id == 0) continue;
    const i64 table_id = sqlite_row_int(row, "effect_table_id");
    DynObject by_effect;
    for (const SqliteRow effect : value_or(effects, table_id != 0 ? table_id : id)) {
      // The values at level 1, 5, 10, 15 and so on, as far as the table goes.
      DynArray values{DynValue(sqlite_row_try_int(effect, "init"))};
      for (int level = kLevelStep; level <= kHighestLevel; level += kLevelStep) {
        const std::string column = fmt::format("limit_lv{}", level);
        // The first missing column ends the list, so positions stay tied to levels: index 0 is
        // level 1 and a later index n is level 5n, such as 15 at index 3.
        if (!sqlite_row_has(effect, column)) break;
        // Values go out as stored, with nothing carried over from a lower level. An unreadable one
        // still takes up its place.
        values.emplace_back(sqlite_row_try_int(effect, column));
      }
      by_effect.set(std::to_string(sqlite_row_int(effect, "type")), std::move(values));
    }
    // Cards without effect rows are left out altogether.
    if (!by_effect.empty()) cards[id] = DynObject{{"effects", std::move(by_effect)}};
  }
  return int_map_to_object(std::move(cards));
}

DynObject support_card_growth_build(const MasterTables& master) {
  std::map<i64, std::map<i64, i64>> level_exp;
  for (const SqliteRow row : master_rows(master, "support_card_level")) {
    const i64 rarity = sqlite_row_int(row, "rarity");
    const i64 level = sqlite_row_int(row, "level");
    level_exp[rarity][level] = sqlite_row_int(row, "total_exp");
  }
  std::map<i64, DynArray> caps;
  for (const SqliteRow row : master_rows(master, "support_card_limit")) {
    caps[sqlite_row_int(row, "rarity")] = limit_columns(row);
  }
  // The result holds all three parts or none, even when only one of the two tables is empty.
  if (level_exp.empty() || caps.empty()) return {};

  std::map<i64, i64> types;
  for (const SqliteRow row : master_rows(master, "support_card_data")) {
    const i64 id = sqlite_row_int(row, "id");
    types[id] = sqlite_row_int(row, "command_id");
  }
  return {{"level_exp", int_map_to_object(std::move(level_exp))},
          {"caps", int_map_to_object(std::move(caps))},
          {"type", int_map_to_object(std::move(types))}};
}

DynObject hint_skills_build(const MasterTables& master) {
  // Going through the map by card and hint group puts each card's names in group order; within a
  // group they keep the order of the rows.
  std::multimap<std::pair<i64, i64>, i64> skills_by_card_and_group;
  for (const SqliteRow row : master_rows(master, "single_mode_hint_gain")) {
    if (sqlite_row_int(row, "hint_gain_type") != kSkillHint) continue;
    const std::pair key{sqlite_row_int(row, "support_card_id"), sqlite_row_int(row, "hint_group")};
    skills_by_card_and_group.emplace(key, sqlite_row_int(row, "hint_value_1"));
  }
  std::map<i64, std::vector<std::string>> names;
  for (const auto& [key, skill_id] : skills_by_card_and_group) {
    if (key.first == 0 || skill_id == 0) continue;
    // Repeats are dropped by name, not by id, so two skills with the same name appear once.
    push_unique(names[key.first], master_text_or_id(master, TextCategory::SkillName, skill_id));
  }
  return int_map_to_object(std::move(names));
}

}  // namespace velmor::data
