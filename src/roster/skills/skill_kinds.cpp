/*
 * Sorts skills into the kinds of kSkillKinds by what their data rows say. skill_catalogue_build
 * runs each described row through kinds_of_row and gathers the results under the skill's name,
 * while skill_names_by_kind goes the other way and picks names out of the kinds_by_name of a
 * SkillData.
 */
#include "roster/skills/skill_kinds.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/value.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_names.h"

namespace velmor::roster {
namespace {

constexpr std::string_view kConditionKeys[] = {"styles", "distances", "surfaces"};
constexpr std::string_view kEffectKinds[] = {"speed", "acceleration", "recovery",
                                             "start", "positioning",  "vision"};

// A row from before these members were exported says too little to be sorted.
bool is_described(const DynValue& row) {
  // Presence is enough: a row whose condition lists are there but empty is described, and comes
  // out as neutral.
  return row.contains("effects") &&
         std::ranges::any_of(kConditionKeys, [&](auto key) { return row.contains(key); });
}

std::set<std::string> kinds_of_row(const DynValue& row, std::string_view name) {
  std::set<std::string> kinds;
  for (const std::string_view key : kConditionKeys) {
    for (std::string& condition : row_text_list(row[key])) kinds.insert(std::move(condition));
  }
  // This has to come before the other kinds are added, as neutral means free of style, distance
  // and surface. A gold skill without conditions is thus both "neutral" and "gold".
  if (kinds.empty()) kinds.insert("neutral");

  const i64 rarity = quiet_int(row["rarity"]);
  if (rarity == kGoldRarity) kinds.insert("gold");
  if (is_one_of(rarity, 3, 4, 5)) kinds.insert("unique");
  const i64 icon_id = quiet_int(row["icon_id"]);
  if (is_green_icon(icon_id)) kinds.insert("green");
  if (is_debuff_icon(icon_id)) kinds.insert("debuff");
  if (is_double_circle_name(name)) kinds.insert("double_circle");
  if (quiet_int(row["scenario_id"]) != 0) kinds.insert("scenario");
  for (std::string& effect : row_text_list(row["effects"])) {
    if (contains(kEffectKinds, effect)) kinds.insert(std::move(effect));
  }
  // The conditions went in unchecked, so a word that is no known kind is dropped here. It has
  // still kept the skill from being neutral.
  std::erase_if(kinds, [](const std::string& kind) { return !contains(kSkillKinds, kind); });
  return kinds;
}

}  // namespace

std::map<std::string, std::set<std::string>> skill_catalogue_build(const DynObject& skill_rows) {
  std::map<std::string, std::set<std::string>> catalogue;
  for (const auto& [id, row] : skill_rows) {
    const std::string name = py_str_stripped(row["name"]);
    // Rows that share a name pool their kinds, so a name can bear kinds that no single row has
    // together.
    if (!name.empty() && is_described(row)) catalogue[name].merge(kinds_of_row(row, name));
  }
  return catalogue;
}

std::vector<std::string> skill_names_by_kind(const SkillData& skills,
                                             const std::vector<std::string>& kinds) {
  std::vector<std::string> names;
  for (const auto& [name, borne] : skills.kinds_by_name) {
    if (std::ranges::find_first_of(kinds, borne) != kinds.end()) names.push_back(name);
  }
  return names;
}

}  // namespace velmor::roster
