// The tables of master.mdb that the data folder is made from, held in memory for one build.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/mdb/sqlite_table.h"

namespace velmor::data {

class SqliteFile;

// The categories of the table text_data. The index within each is the id of the thing named.
enum class TextCategory : i64 {
  ResultCodeBody = 1,
  ResultCodeTitle = 2,
  CardName = 4,
  CardTitle = 5,
  CharaName = 6,
  ItemName = 23,
  ItemDescription = 24,
  RaceName = 28,  // by race instance
  SkillName = 47,
  SkillDescription = 48,
  SupportCardName = 75,
  SupportCardTitle = 76,
  ConditionName = 142,
  FactorName = 147,
  StoryName = 181,
};

// The categories that a build reports on.
inline constexpr std::array kReportedTextCategories = {
    TextCategory::CardName,   TextCategory::CharaName,        TextCategory::RaceName,
    TextCategory::SkillName,  TextCategory::SkillDescription, TextCategory::SupportCardName,
    TextCategory::FactorName, TextCategory::StoryName};

// "cat_47_text"
std::string text_category_label(TextCategory category);

struct CategoryTexts {
  // (index, text), in the order in which each index first appeared.
  std::vector<std::pair<i64, std::string>> entries;
  std::unordered_map<i64, size_t> positions;
};

struct MasterTables {
  // The required tables that were found, with their row counts, and those that were not.
  std::vector<std::pair<std::string, size_t>> tables_read;
  std::vector<std::string> missing_tables;
  // The tables that are exported as they are, and why others of them could not be read.
  std::vector<SqliteTable> extra_tables;
  std::vector<std::pair<std::string, std::string>> extra_table_errors;

  std::map<std::string, SqliteTable, std::less<>> tables;
  std::optional<SqliteTable> text_data;
  std::unordered_map<TextCategory, CategoryTexts> texts_by_category;
};

// Throws when a required table is there and cannot be read.
MasterTables master_tables_read(const SqliteFile& file);

// Takes text_data and indexes its rows. Of two rows with one category and index, the later holds.
void master_text_index_build(MasterTables& master, SqliteTable text_data);

const SqliteTable* master_table_get(const MasterTables& master, std::string_view name);
// The table, or one without rows.
const SqliteTable& master_rows(const MasterTables& master, std::string_view name);

const std::string* master_text_get(const MasterTables& master, TextCategory category, i64 index);
std::string master_text_or_empty(const MasterTables& master, TextCategory category, i64 index);
// With the index in decimal standing in for a missing text.
std::string master_text_or_id(const MasterTables& master, TextCategory category, i64 index);
const std::vector<std::pair<i64, std::string>>& master_texts(const MasterTables& master,
                                                             TextCategory category);

}  // namespace velmor::data
