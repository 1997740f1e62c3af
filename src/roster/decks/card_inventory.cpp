/*
 * Derives a support card's level, cap, affordable upgrade and description from two data documents.
 * They are loaded once into a CardCatalogue, which the lookups then take as an argument. The card
 * id is the key to both: its size gives the rarity, which selects the row of the growth tables,
 * and its text form finds the card's own entries. card_level_plan combines the level and cap
 * lookups with a budget.
 */
#include "roster/decks/card_inventory.h"

#include <algorithm>
#include <map>

#include "core/files/files.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::roster {
namespace {

constexpr i64 kIdsPerRarity = 10'000;
constexpr i64 kMostLimitBreaks = 4;
// Each point of experience costs one Support Point and this much money.
constexpr i64 kMoneyPerExp = 2;

const DynValue& rarity_row(const CardCatalogue& catalogue, std::string_view table, i64 card_id) {
  return py_dict_get(catalogue.growth, table).get(std::to_string(card_rarity(card_id)));
}

// Level -> the total experience that reaches it.
std::map<i64, i64> card_level_table(const CardCatalogue& catalogue, i64 card_id) {
  // Converting the keys to integers makes the map run in numeric order, with 10 after 9. The loops
  // in card_level_of_exp and card_level_plan need ascending levels, since the last match wins.
  std::map<i64, i64> table;
  for (const auto& [level, exp] : py_dict_or_empty(rarity_row(catalogue, "level_exp", card_id))) {
    table[py_int(level)] = py_int(exp);
  }
  return table;
}

// limit_break_count comes first, then lb, then 0. Rows made by support_card_stock use the short
// key.
DynValue limit_breaks_of(const DynValue& card) {
  return py_dict_get(card, "limit_break_count", py_dict_get(card, "lb", 0));
}

std::string type_word(i64 type) {
  switch (type) {
    case 0: return "Friend";
    case 101: return "Speed";
    case 102: return "Power";
    case 103: return "Guts";
    case 105: return "Stamina";
    case 106: return "Wit";
    default: return "";
  }
}

}  // namespace

CardCatalogue card_catalogue_load(const Path& base_folder) {
  const auto read = [&](data::file::Name name) {
    const Path file = data::data_file_path(base_folder, name);
    return attempt([&] { return read_json_file(file).value_or(DynObject{}); })
        .value_or(DynObject{});
  };
  return {.growth = read(data::file::kSupportCardGrowth),
          .charas = read(data::file::kSupportCardChara)};
}

// The ten-thousands of the id give the rarity: 30012 / 10000 = 3. Lower ids are clamped to 1 and
// higher ones to 3.
i64 card_rarity(i64 card_id) { return std::clamp<i64>(card_id / kIdsPerRarity, 1, 3); }

// With totals of 0, 50 and 120 for levels 1 to 3, 60 experience gives level 2. Without a table the
// level is 1.
i64 card_level_of_exp(const CardCatalogue& catalogue, i64 card_id, i64 exp) {
  i64 reached = 1;
  for (const auto& [level, total] : card_level_table(catalogue, card_id)) {
    if (exp >= total) reached = level;
  }
  return reached;
}

i64 card_level_cap(const CardCatalogue& catalogue, i64 card_id, i64 limit_break_count) {
  const DynValue& caps = rarity_row(catalogue, "caps", card_id);
  // An empty list must leave here, because last would be -1 and std::clamp needs its lower bound
  // not to exceed the upper one.
  if (!caps.truthy()) return 0;
  const auto last = static_cast<i64>(py_len(caps)) - 1;
  return py_int(py_index(caps, static_cast<size_t>(std::clamp<i64>(limit_break_count, 0, last))));
}

CardLevelPlan card_level_plan(const CardCatalogue& catalogue, const DynValue& card, i64 points,
                              i64 money, std::optional<i64> limit_break_count) {
  const i64 card_id = py_int_or_zero(py_dict_get(card, "support_card_id", card["id"]));
  const i64 exp = py_int_or_zero(card["exp"]);
  const i64 breaks = limit_break_count ? *limit_break_count : py_int(limit_breaks_of(card));
  // The scarcer resource limits the experience: 1000 points with 1500 money allow 750. A negative
  // amount counts as 0.
  const i64 budget = std::max<i64>(std::min(points, money / kMoneyPerExp), 0);

  CardLevelPlan plan{.level = card_level_of_exp(catalogue, card_id, exp),
                     .cap = card_level_cap(catalogue, card_id, breaks)};
  plan.target = plan.level;
  for (const auto& [level, total] : card_level_table(catalogue, card_id)) {
    // Costs run from the card's present experience, not from level to level. With 500 experience
    // and a budget of 300, a level at 700 costs 200 and fits, while the next at 900 costs 400 and
    // is skipped.
    if (level <= plan.level || level > plan.cap || total - exp > budget) continue;
    plan.target = level;
    plan.use_points = total - exp;
  }
  plan.use_money = kMoneyPerExp * plan.use_points;
  plan.is_short = plan.target < plan.cap;
  return plan;
}

// Bounded by both the room up to four and the copies in stock: three limit breaks with four copies
// allow one more.
i64 card_breaks_available(const DynValue& card) {
  const i64 room = kMostLimitBreaks - py_int_or_zero(limit_breaks_of(card));
  return std::max<i64>(std::min(room, py_int_or_zero(card["stock"])), 0);
}

SupportCardSummary support_card_summary(const CardCatalogue& catalogue, i64 card_id) {
  const std::string key = std::to_string(card_id);
  const DynValue& info = catalogue.charas.get(key);
  const DynValue& types = py_dict_get(catalogue.growth, "type");
  // The type defaults to -1 because 0 is a real type, Friend; -1 yields an empty word.
  return {.name = py_str_or_empty(info.get("name")),
          .type = types.truthy() ? type_word(py_get_int(types, key, -1)) : "",
          .chara = py_int_or_zero(info.get("chara")),
          .rarity = card_rarity(card_id)};
}

std::optional<SupportCardSummary> card_summary_of_value(const CardCatalogue& catalogue,
                                                        const DynValue& card_id) {
  const auto id = try_int(card_id);
  if (!id) return std::nullopt;
  return support_card_summary(catalogue, *id);
}

std::set<i64> card_character_set(const CardCatalogue& catalogue, i64 card_id) {
  const i64 chara = support_card_summary(catalogue, card_id).chara;
  // A chara of 0 counts as unknown and is replaced by the card id, so the set is never empty.
  // Group members are added to it, except zeros and values that are not integers.
  std::set<i64> charas{chara != 0 ? chara : card_id};
  for (const DynValue& member : catalogue.charas[std::to_string(card_id)]["group"].items()) {
    if (const i64 id = member.as_int().value_or(0)) charas.insert(id);
  }
  return charas;
}

}  // namespace velmor::roster
