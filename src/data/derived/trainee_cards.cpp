/*
 * Builds the trainee card tables by joining the per-rarity rows with card rows, character rows and
 * texts. The lists of Field pairs fix both the member names and their order wherever a block of
 * stats, aptitudes or colours is read. Skill profiles are made from the finished trainee records,
 * not from the master, and look their members up by name, so the keys on both sides must agree.
 * The other builders scan the master on their own and key their results by card id.
 */
#include "data/derived/trainee_cards.h"

#include <set>
#include <tuple>

#include "core/ranges.h"
#include "core/value/value.h"
#include "data/derived/labels.h"
#include "data/derived/master_rows.h"
#include "data/routes/career_route.h"
#include "data/tables/card_aptitudes.h"

namespace velmor::data {
namespace {

// A member of a record and the master column that it comes from.
struct Field {
  std::string_view key;
  std::string_view column;
};

// These columns are name endings: stat_block puts a prefix in front, so "max_" and "pow" read the
// column max_pow.
constexpr Field kStats[] = {
    {"speed", "speed"}, {"stamina", "stamina"}, {"power", "pow"}, {"guts", "guts"}, {"wit", "wiz"}};
constexpr Field kGrounds[] = {{"turf", "proper_ground_turf"}, {"dirt", "proper_ground_dirt"}};
// The order here is also the order of the distance lists in a skill profile and of the positions
// in card_aptitudes_build.
constexpr Field kDistances[] = {{"sprint", "proper_distance_short"},
                                {"mile", "proper_distance_mile"},
                                {"medium", "proper_distance_middle"},
                                {"long", "proper_distance_long"}};
constexpr Field kStyles[] = {{"front", "proper_running_style_nige"},
                             {"pace", "proper_running_style_senko"},
                             {"late", "proper_running_style_sashi"},
                             {"end", "proper_running_style_oikomi"}};
constexpr Field kColours[] = {
    {"main", "ui_color_main"}, {"sub", "ui_color_sub"}, {"border", "ui_border_color"}};
// The labels are the same words as the keys of kStyles, so a recommended style can be looked up in
// the style aptitudes.
constexpr CodeLabel kRunningStyles[] = {{1, "front"}, {2, "pace"}, {3, "late"}, {4, "end"}};

constexpr i64 kBestAptitude = 8;
constexpr int kTalentCostSlots = 6;

// Every cell of this row reads as null, which is what a failed join should give.
SqliteRow row_or_blank(const std::unordered_map<i64, SqliteRow>& index, i64 id) {
  // Static because the returned row points at this table, which must outlive the call.
  static const SqliteTable kNoColumns;
  return value_or(index, id, SqliteRow{.table = &kNoColumns});
}

// Zero counts as not set, so a stored 0 never hides the fallback. If both cells are zero, the
// result is zero.
i64 int_or_else(SqliteRow row, std::string_view column, SqliteRow fallback_row,
                std::string_view fallback_column) {
  const i64 value = sqlite_row_int(row, column);
  return value != 0 ? value : sqlite_row_int(fallback_row, fallback_column);
}

DynObject stat_block(SqliteRow row, std::string_view prefix) {
  DynObject stats;
  for (const auto& [key, column] : kStats) {
    stats.set(key, sqlite_row_int(row, fmt::format("{}{}", prefix, column)));
  }
  return stats;
}

// A cell that is no grade is shown as it stands.
std::string aptitude_grade(SqliteRow row, std::string_view column) {
  std::string text = sqlite_row_text(row, column);
  // A blank cell counts as grade 0, whereas text that is no number gives no grade. So "7" becomes
  // a letter, and "9", being above the best grade, is returned as "9".
  const auto grade = str_trim(text).empty() ? 0 : sqlite_row_try_int(row, column);
  if (!grade || *grade < 0 || *grade > kBestAptitude) return text;
  return std::string(aptitude_letter(*grade));
}

// The reader decides the form of the values: aptitude_grade turns numbers into letters, and
// sqlite_row_text passes colours on as stored.
DynObject text_block(SqliteRow row, std::span<const Field> fields,
                     std::string (*read)(SqliteRow, std::string_view)) {
  DynObject block;
  for (const auto& [key, column] : fields) block.set(key, read(row, column));
  return block;
}

// Compares the letters that aptitude_grade produced. A distance whose cell was no grade keeps its
// raw text and so may fall into none of the lists. The result follows the order of kDistances, not
// the grades.
DynArray distances_with_grade(const DynValue& trainee,
                              std::initializer_list<std::string_view> grades) {
  DynArray distances;
  for (const Field& distance : kDistances) {
    if (contains(grades, trainee["distance_aptitude"][distance.key].text())) {
      distances.emplace_back(distance.key);
    }
  }
  return distances;
}

DynArray talent_costs(SqliteRow row) {
  DynArray costs;
  for (int slot = 1; slot <= kTalentCostSlots; ++slot) {
    const i64 category = sqlite_row_int(row, fmt::format("item_category_{}", slot));
    const i64 item_id = sqlite_row_int(row, fmt::format("item_id_{}", slot));
    const i64 count = sqlite_row_int(row, fmt::format("item_num_{}", slot));
    // An unused slot is skipped without ending the loop, so a position in the result is not a slot
    // number: with slots 1 and 3 filled, slot 3 becomes the second entry.
    if (category != 0 && count >= 1) costs.emplace_back(DynArray{category, item_id, count});
  }
  return costs;
}

}  // namespace

DynArray trainee_profiles_build(const MasterTables& master) {
  const auto cards = rows_by_id(master, "card_data");
  const auto charas = rows_by_id(master, "chara_data");
  // The key gives the final order. A multimap keeps both records if two rows share name, card and
  // rarity.
  std::multimap<std::tuple<std::string, i64, i64>, DynValue> profiles;
  for (const SqliteRow row : master_rows(master, "card_rarity_data")) {
    const i64 card_id = sqlite_row_int(row, "card_id");
    if (card_id == 0) continue;
    // A card or character that is not found gives a blank row, so the record is still built from
    // what the rarity row holds.
    const SqliteRow card = row_or_blank(cards, card_id);
    const i64 stored_chara_id = sqlite_row_int(card, "chara_id");
    // Without a stored character, the id is worked out from the card id, and the character row is
    // then looked up by it.
    const i64 chara_id = stored_chara_id != 0 ? stored_chara_id : chara_id_of_card(card_id);
    const SqliteRow chara = row_or_blank(charas, chara_id);
    const i64 rarity = int_or_else(row, "rarity", card, "default_rarity");
    // With the bracketed title removed, different outfits of one character can share a name. Both
    // the sorting here and the skill profiles, which are keyed by name, build on that.
    const std::string name =
        strip_bracket_title(master_text_or_id(master, TextCategory::CardName, card_id));
    // Stats and aptitudes differ by rarity and come from the rarity row, growth comes from the
    // card and colours from the character. For the skill set and the running style the card's own
    // value goes first.
    profiles.emplace(std::tuple(name, card_id, rarity),
                     DynObject{{"card_id", card_id},
                               {"chara_id", chara_id},
                               {"name", name},
                               {"rarity", rarity},
                               {"base_stats", stat_block(row, "")},
                               {"max_stats", stat_block(row, "max_")},
                               {"growth", stat_block(card, "talent_")},
                               {"distance_aptitude", text_block(row, kDistances, aptitude_grade)},
                               {"style_aptitude", text_block(row, kStyles, aptitude_grade)},
                               {"track_aptitude", text_block(row, kGrounds, aptitude_grade)},
                               {"ui_colors", text_block(chara, kColours, sqlite_row_text)},
                               {"available_skill_set_id",
                                int_or_else(card, "available_skill_set_id", row, "skill_set")},
                               {"running_style",
                                int_or_else(card, "running_style", chara, "race_running_type")}});
  }
  return values_in_key_order(std::move(profiles));
}

// Relies on the order of the records. As they are sorted by name, card id and rarity, the highest
// rarity of the highest card id wins: of cards 100101 and 100102 with one name, 100102 at its top
// rarity is kept.
DynObject generated_skill_profiles(const DynArray& trainee_profiles) {
  DynObject profiles;
  for (const DynValue& card : trainee_profiles) {
    // A code outside the table, 0 included, leaves the recommended style empty.
    const auto style = label_of(kRunningStyles, card["running_style"].as_int().value_or(0));
    profiles.set(card["name"].text(),
                 DynObject{{"name", card["name"].text()},
                           {"card_id", card["card_id"]},
                           {"profile_source", "master_mdb"},
                           {"track_aptitude", card["track_aptitude"]},
                           {"distance_aptitude", card["distance_aptitude"]},
                           {"style_aptitude", card["style_aptitude"]},
                           {"recommended_style", style.value_or("")},
                           {"primary_distances", distances_with_grade(card, {"S", "A", "B"})},
                           {"secondary_distances", distances_with_grade(card, {"C"})},
                           {"avoid_distances", distances_with_grade(card, {"D", "E", "F", "G"})},
                           {"growth", card["growth"]},
                           {"target_stats", card["max_stats"]},
                           {"preferred_skill_fragments", DynArray{}},
                           {"avoid_skill_fragments", DynArray{}},
                           {"green_skill_cap", 1}});
  }
  return profiles;
}

DynObject chara_list_build(const MasterTables& master) {
  // A card has a row for each rarity. The set reduces these to one id and yields the ids in
  // ascending order, so the lowest id of a name keeps it without a suffix.
  std::set<i64> card_ids;
  for (const SqliteRow row : master_rows(master, "card_rarity_data")) {
    if (const i64 id = sqlite_row_int(row, "card_id")) card_ids.insert(id);
  }
  DynObject names;
  std::unordered_map<std::string, int> cards_named;
  for (const i64 id : card_ids) {
    std::string name =
        strip_bracket_title(master_text_or_empty(master, TextCategory::CardName, id));
    if (name.empty()) continue;
    // Counts under the bare name, before a suffix is added. Three cards of one name see 0, 1 and 2
    // here, and the third gets " (Alt 2)".
    const int earlier = cards_named[name]++;
    if (earlier > 0) name += earlier == 1 ? " (Alt)" : fmt::format(" (Alt {})", earlier);
    names.set(std::to_string(id), std::move(name));
  }
  return names;
}

DynObject card_titles_build(const MasterTables& master) {
  std::map<i64, std::string> titles;
  for (const SqliteRow row : master_rows(master, "card_data")) {
    const i64 id = sqlite_row_int(row, "id");
    const std::string text = master_text_or_empty(master, TextCategory::CardTitle, id);
    // This view points into text, so text must live until the title is copied into the map.
    std::string_view title = str_trim(text);
    if (title.starts_with('[') && title.ends_with(']')) {
      // Brackets go only as a pair, and the inside is trimmed again: "[ Red ]" gives "Red", while
      // "[]" gives nothing and the card is left out.
      title = str_trim(title.substr(1, title.size() - 2));
    }
    if (!title.empty()) titles[id] = title;
  }
  return int_map_to_object(std::move(titles));
}

DynObject card_aptitudes_build(const MasterTables& master) {
  std::map<i64, DynArray> aptitudes;
  for (const SqliteRow row : master_rows(master, "card_rarity_data")) {
    const i64 card_id = sqlite_row_int(row, "card_id");
    if (card_id == 0) continue;
    DynArray grades;
    for (const auto group :
         std::initializer_list<std::span<const Field>>{kGrounds, kDistances, kStyles}) {
      // These are the raw numbers, not letters, and readers must go by position: 0 is turf, 2 is
      // sprint and 6 is front. Reordering a Field list would shift them.
      for (const Field& field : group) grades.emplace_back(sqlite_row_int(row, field.column));
    }
    // Each rarity row of a card replaces the one before it, so the row read last supplies the
    // grades.
    aptitudes[card_id] = std::move(grades);
  }
  return int_map_to_object(std::move(aptitudes));
}

DynObject card_talent_upgrade_build(const MasterTables& master) {
  std::map<i64, std::map<i64, DynArray>> groups;
  for (const SqliteRow row : master_rows(master, "card_talent_upgrade")) {
    DynArray costs = talent_costs(row);
    const i64 group = sqlite_row_int(row, "talent_group_id");
    // A level without any filled slot still gets an entry, with an empty list.
    groups[group][sqlite_row_int(row, "talent_level")] = std::move(costs);
  }
  // The result then has neither member, rather than two empty ones.
  if (groups.empty()) return {};

  std::map<i64, i64> cards;
  for (const SqliteRow row : master_rows(master, "card_data")) {
    // Group 0 means that the card has no upgrade group, so it is not listed.
    if (const i64 group = sqlite_row_int(row, "talent_group_id")) {
      cards[sqlite_row_int(row, "id")] = group;
    }
  }
  return {{"groups", int_map_to_object(std::move(groups))},
          {"cards", int_map_to_object(std::move(cards))}};
}

}  // namespace velmor::data
