/*
 * Turns the JSON cost document into two lookup tables, one from group and level to cost rows and
 * one from card to group. Entries whose numbers cannot be read are passed over singly, so the
 * others still load.
 */
#include "roster/upgrades/talent_groups.h"

#include "core/value/whole_number.h"
#include "data/files/data_files.h"

namespace velmor::roster {
namespace {

std::vector<TalentCost> costs_read(const DynValue& rows) {
  std::vector<TalentCost> costs;
  for (const DynValue& row : rows.items()) {
    const auto column = [&](size_t index) { return whole_number_of(row[index]); };
    // A row is a category, an item id and a count, in that order.
    if (column(0) && column(1) && column(2)) costs.push_back({*column(0), *column(1), *column(2)});
  }
  return costs;
}

}  // namespace

TalentUpgradeGroups talent_upgrade_groups(const Path& base) {
  const DynValue document =
      data::json_file_read_or_empty(data::data_file_path(base, data::file::kCardTalentUpgrade));
  TalentUpgradeGroups tables;
  for (const auto& [group_key, levels] : document["groups"].members()) {
    for (const auto& [level_key, costs] : levels.members()) {
      // JSON member names are text, so groups, levels and cards are parsed back into numbers.
      const auto group = parse_plain_int(group_key);
      const auto level = parse_plain_int(level_key);
      if (group && level) tables.groups[*group][*level] = costs_read(costs);
    }
  }
  for (const auto& [card_key, group_value] : document["cards"].members()) {
    const auto card_id = parse_plain_int(card_key);
    const auto group = whole_number_of(group_value);
    if (card_id && group) tables.cards[*card_id] = *group;
  }
  return tables;
}

}  // namespace velmor::roster
