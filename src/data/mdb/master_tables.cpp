/*
 * Fills one MasterTables from an open SqliteFile and answers lookups on the result. Three passes
 * share that object: the required tables, whose absence is recorded, the tables exported as they
 * are, whose read errors are collected by name, and the optional ones. The table text_data is not
 * only kept but indexed into texts_by_category, and the text lookups at the end go through that
 * index. The lookups return pointers or references into the MasterTables, so it has to outlive
 * them and stay unchanged while they are in use.
 */
#include "data/mdb/master_tables.h"

#include <fmt/core.h>

#include "core/error.h"
#include "core/ranges.h"
#include "data/mdb/sqlite_file.h"

namespace velmor::data {
namespace {

constexpr std::string_view kRequiredTables[] = {
    "skill_data",
    "single_mode_skill_need_point",
    "race",
    "race_course_set",
    "race_instance",
    "single_mode_program",
    "single_mode_scout_chara",
    "card_rarity_data",
    "available_skill_set",
    "support_card_data",
    "single_mode_hint_gain",
    "love_rank",
    "single_mode_chara_program",
    "card_data",
    "single_mode_rank",
    "single_mode_fan_count",
    "chara_data",
    "support_card_effect_table",
    "support_card_unique_effect",
    "support_card_level",
    "single_mode_route",
    "single_mode_route_race",
    "single_mode_turn",
    "single_mode_wins_saddle",
};

constexpr std::string_view kExportedTables[] = {
    "succession_initial_factor", "succession_relation",    "succession_relation_member",
    "succession_relation_rank",  "succession_rental",      "single_mode_route_race",
    "single_mode_route",         "single_mode_race_group",
};

constexpr std::string_view kOptionalTables[] = {
    "single_mode_story_data", "support_card_group", "single_mode_restrict_support", "item_data",
    "support_card_limit",     "item_exchange",      "card_talent_upgrade",
};

void read_required(const SqliteFile& file, MasterTables& master) {
  for (const std::string_view name : kRequiredTables) {
    if (auto table = file.read_table(name)) {
      // The row count has to be taken before the next line moves the table away.
      master.tables_read.emplace_back(name, table->size());
      master.tables.emplace(name, std::move(*table));
    } else {
      master.missing_tables.emplace_back(name);
    }
  }
  if (auto texts = file.read_table("text_data")) {
    master_text_index_build(master, std::move(*texts));
    return;
  }
  // Without text_data no category can be filled, so each reported one is listed as missing under
  // its label, such as "cat_47_text", next to the names of real tables.
  for (const TextCategory category : kReportedTextCategories) {
    master.missing_tables.push_back(text_category_label(category));
  }
}

// Two of these names, single_mode_route and single_mode_route_race, are required tables too. They
// are read a second time because a SqliteTable can be moved but not copied, and both containers
// need their own.
void read_exported(const SqliteFile& file, MasterTables& master) {
  for (const std::string_view name : kExportedTables) {
    try {
      if (auto table = file.read_table(name)) master.extra_tables.push_back(std::move(*table));
    } catch (const Error& error) {
      master.extra_table_errors.emplace_back(name, error.message());
    }
  }
}

// These share the map with the required tables, so a lookup cannot tell which list a name came
// from. An absent one is not added to missing_tables.
void read_optional(const SqliteFile& file, MasterTables& master) {
  for (const std::string_view name : kOptionalTables) {
    attempt([&] {
      if (auto table = file.read_table(name)) master.tables.emplace(name, std::move(*table));
    });
  }
}

}  // namespace

std::string text_category_label(TextCategory category) {
  return fmt::format("cat_{}_text", static_cast<i64>(category));
}

MasterTables master_tables_read(const SqliteFile& file) {
  MasterTables master;
  read_required(file, master);
  read_exported(file, master);
  read_optional(file, master);
  return master;
}

void master_text_index_build(MasterTables& master, SqliteTable text_data) {
  for (const SqliteRow row : text_data) {
    const auto category = sqlite_row_try_int(row, "category");
    const auto index = sqlite_row_try_int(row, "index");
    // A null cell, or a column that does not exist, reads as the integer 0, so testing `index`
    // alone would file such rows under index 0. The extra check skips them. A null category gets
    // no such check and counts as category 0.
    if (!category || !index || !sqlite_row_has(row, "index")) continue;
    CategoryTexts& texts = master.texts_by_category[static_cast<TextCategory>(*category)];
    // The position offered is the one that a new entry would take. With rows for index 10, 20 and
    // 10 again, the third finds position 0, adds no entry and overwrites the first text, so the
    // order of first appearance is kept.
    const auto [position, is_new] = texts.positions.try_emplace(*index, texts.entries.size());
    if (is_new) texts.entries.emplace_back(*index, "");
    texts.entries[position->second].second = sqlite_row_text(row, "text");
  }
  // Moved only after the loop, which still iterates over the local table. The index holds its own
  // copies of the texts and does not depend on this table.
  master.text_data = std::move(text_data);
}

const SqliteTable* master_table_get(const MasterTables& master, std::string_view name) {
  return find_in(master.tables, name);
}

const SqliteTable& master_rows(const MasterTables& master, std::string_view name) {
  // Static, so that the reference returned for an unknown name stays valid after the call.
  static const SqliteTable kNoRows;
  const SqliteTable* table = master_table_get(master, name);
  return table ? *table : kNoRows;
}

// Null when either the category or the index is unknown. The pointer leads into a vector, so
// indexing more rows can invalidate it.
const std::string* master_text_get(const MasterTables& master, TextCategory category, i64 index) {
  const CategoryTexts* texts = find_in(master.texts_by_category, category);
  const size_t* position = texts ? find_in(texts->positions, index) : nullptr;
  return position ? &texts->entries[*position].second : nullptr;
}

// A text that is stored as empty and one that is missing give the same answer here;
// master_text_get tells them apart.
std::string master_text_or_empty(const MasterTables& master, TextCategory category, i64 index) {
  const std::string* text = master_text_get(master, category, index);
  return text ? *text : "";
}

std::string master_text_or_id(const MasterTables& master, TextCategory category, i64 index) {
  const std::string* text = master_text_get(master, category, index);
  return text ? *text : std::to_string(index);
}

const std::vector<std::pair<i64, std::string>>& master_texts(const MasterTables& master,
                                                             TextCategory category) {
  static const CategoryTexts kNoTexts;
  const CategoryTexts* texts = find_in(master.texts_by_category, category);
  return (texts ? *texts : kNoTexts).entries;
}

}  // namespace velmor::data
