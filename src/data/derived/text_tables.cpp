/*
 * Reshapes rows of the master database into objects keyed by decimal ids. The two index tables
 * share one scan over the raw text rows and differ in the filter they hand to it, while the other
 * builders go through the row and text helpers. Every builder returns a new object from the tables
 * it is given, so none relies on another having run.
 */
#include "data/derived/text_tables.h"

#include <cstdlib>

#include "data/derived/master_rows.h"

namespace velmor::data {
namespace {

template <class Wanted>
DynObject texts_by_index(const MasterTables& master, Wanted wanted) {
  // Stays empty when the master has no text table.
  DynObject texts;
  if (!master.text_data) return texts;
  for (const SqliteRow row : *master.text_data) {
    const auto category = sqlite_row_try_int(row, "category");
    const auto id = sqlite_row_try_int(row, "id");
    const auto index = sqlite_row_try_int(row, "index");
    if (category && id && index && sqlite_row_has(row, "index") && wanted(*category, *id)) {
      texts.set(std::to_string(*index), sqlite_row_text(row, "text"));
    }
  }
  return texts;
}

// An owner is four ids in a fixed order: card, its character, support card, its character. A
// missing one is stored as 0 so that the others keep their positions.
DynObject story_owners(const MasterTables& master) {
  DynObject stories;
  for (const SqliteRow row : master_rows(master, "single_mode_story_data")) {
    const i64 story_id = sqlite_row_try_int(row, "story_id").value_or(0);
    if (story_id < 1) continue;
    DynArray owner;
    for (const auto column : {"card_id", "card_chara_id", "support_card_id", "support_chara_id"}) {
      owner.emplace_back(sqlite_row_try_int(row, column).value_or(0));
    }
    stories.set(std::to_string(story_id), std::move(owner));
  }
  return stories;
}

DynObject support_titles(const MasterTables& master) {
  DynObject supports;
  for (const SqliteRow row : master_rows(master, "support_card_data")) {
    const auto id = sqlite_row_try_int(row, "id");
    const auto chara_id = sqlite_row_try_int(row, "chara_id");
    if (!id || !chara_id) continue;
    supports.set(
        std::to_string(*id),
        DynArray{*chara_id, master_text_or_empty(master, TextCategory::SupportCardTitle, *id)});
  }
  return supports;
}

// The digit count decides first, and the leading digit only matters at seven: 101 is a stat,
// 2000101 a skill and 10010203 unique.
std::string_view factor_category(i64 factor_id) {
  const std::string digits = std::to_string(factor_id);
  switch (digits.size()) {
    case 3: return "stat";
    case 4: return "aptitude";
    case 7:
      if (digits.front() == '1') return "race";
      if (digits.front() == '2') return "skill";
      return digits.front() == '3' ? "scenario" : "other";
    case 8: return "unique";
    default: return "other";
  }
}

}  // namespace

DynObject chara_names_build(const MasterTables& master) {
  return texts_by_index(master, [](i64 category, i64 id) {
    // Rows of this category repeat its number in the id column, which leaves the index to carry
    // the character id.
    return static_cast<TextCategory>(category) == TextCategory::CharaName && id == category;
  });
}

DynObject text_index_build(const MasterTables& master) {
  return texts_by_index(master, [](i64, i64) { return true; });
}

DynObject event_tables_build(const MasterTables& master) {
  return {{"stories", story_owners(master)},
          {"skills", category_text_map(master, TextCategory::SkillName)},
          {"conditions", category_text_map(master, TextCategory::ConditionName)},
          {"cards", category_text_map(master, TextCategory::CardTitle)},
          {"supports", support_titles(master)}};
}

DynObject result_codes_build(const MasterTables& master) {
  // String keys sort as text, so code 1002 comes before 205.
  std::map<std::string, DynObject> entries;
  for (const auto& [code, text] : master_texts(master, TextCategory::ResultCodeBody)) {
    const std::string title =
        flatten_text(master_text_or_empty(master, TextCategory::ResultCodeTitle, code));
    const std::string body = flatten_text(text);
    // The entry is created by the first text that is not empty, so a code whose title and body are
    // both blank is left out.
    if (!title.empty()) entries[std::to_string(code)].set("title", title);
    if (!body.empty()) entries[std::to_string(code)].set("body", body);
  }
  DynObject codes;
  for (auto& [code, entry] : entries) codes.set(code, std::move(entry));
  return codes;
}

DynObject factor_map_build(const MasterTables& master) {
  std::map<i64, DynObject> factors;
  for (const auto& [id, name] : master_texts(master, TextCategory::FactorName)) {
    if (id == 0) continue;
    // The last digit gives the stars: 1203 has 3 stars and, with four digits, is an aptitude. The
    // remainder keeps the sign of the id, hence the absolute value.
    factors[id] =
        DynObject{{"name", name}, {"stars", std::abs(id % 10)}, {"category", factor_category(id)}};
  }
  return int_map_to_object(std::move(factors));
}

}  // namespace velmor::data
