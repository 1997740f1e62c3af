/*
 * Builds two lookup objects: skill id to its description, and trainee card to the skills it can
 * buy. skill_data_build leaves the harder fields of a row to helpers, which turn ability codes,
 * scenario tags and condition texts into labels. skill_shop_sets_build joins two tables: it first
 * gathers skills by set and then gives each card the skills of its set. Both collect in a map with
 * number keys, so the entries are ordered by number and not as text.
 */
#include "data/derived/skill_tables.h"

#include <set>

#include "core/ranges.h"
#include "core/text/regex.h"
#include "core/value/value.h"
#include "data/derived/labels.h"
#include "data/derived/master_rows.h"

namespace velmor::data {
namespace {

constexpr CodeLabel kSkillEffectLabels[] = {
    {8, "vision"}, {9, "recovery"},     {10, "start"},       {22, "speed"},
    {27, "speed"}, {28, "positioning"}, {35, "positioning"}, {31, "acceleration"}};

constexpr CodeLabel kStyles[] = {{1, "front"}, {2, "pace"}, {3, "late"}, {4, "end"}};
constexpr CodeLabel kDistances[] = {{1, "sprint"}, {2, "mile"}, {3, "medium"}, {4, "long"}};
constexpr CodeLabel kSurfaces[] = {{1, "turf"}, {2, "dirt"}};

// Only the skills of these groups belong to a scenario, which one of their tags names.
constexpr i64 kFirstScenarioGroup = 21001;
constexpr i64 kLastScenarioGroup = 21014;
constexpr CodeLabel kScenarioTags[] = {{1, "801"}, {2, "802"}, {3, "803"}, {4, "804"}};

constexpr int kActivations = 2;
constexpr int kAbilitiesPerActivation = 3;

DynArray skill_effects(SqliteRow skill) {
  std::set<std::string_view> labels;
  for (int s = 1; s <= kActivations; ++s) {
    for (int i = 1; i <= kAbilitiesPerActivation; ++i) {
      const i64 type = sqlite_row_int(skill, fmt::format("ability_type_{}_{}", s, i));
      const i64 value = sqlite_row_int(skill, fmt::format("float_ability_value_{}_{}", s, i));
      const auto label = label_of(kSkillEffectLabels, type);
      // Codes may share a label, and the set keeps it once: abilities of types 22 and 27, both
      // with positive values, give a single "speed". An ability with a value below 1 doesn't
      // count.
      if (label && value >= 1) labels.insert(*label);
    }
  }
  return DynArray(labels.begin(), labels.end());
}

i64 skill_scenario_id(SqliteRow skill) {
  const i64 group_id = sqlite_row_int(skill, "group_id");
  // Both ends of the range belong to it. Outside these groups the tags are not even read, so a
  // scenario tag there has no effect.
  if (group_id < kFirstScenarioGroup || group_id > kLastScenarioGroup) return 0;
  const std::string tags = sqlite_row_text(skill, "tag_id");
  for (const std::string_view tag : split(tags, "/")) {
    for (const auto& [scenario_id, scenario_tag] : kScenarioTags) {
      // The whole tag has to match, so "802" names scenario 2 and "8021" names none. The first
      // match in the text wins.
      if (str_trim(tag) == scenario_tag) return scenario_id;
    }
  }
  return 0;
}

// Every "variable==value" of the skill's four conditions.
using Equalities = std::set<std::pair<std::string, i64>>;

Equalities condition_equalities(SqliteRow skill) {
  // Matches equality alone: "running_style==2" is found, "running_style>=2" is not. The possessive
  // ++ gives no characters back, so a long word without "==" fails without retries at shorter
  // lengths.
  static const Regex pattern("([A-Za-z0-9_]++)==([0-9]+)");
  Equalities found;
  for (const auto column : {"precondition_1", "condition_1", "precondition_2", "condition_2"}) {
    const std::string condition = sqlite_row_text(skill, column);
    for (const RegexMatch& match : pattern.find_all(condition)) {
      if (const auto value = parse_plain_int(match[2])) found.emplace(match[1], *value);
    }
  }
  return found;
}

DynArray skill_condition_labels(const Equalities& conditions, const std::string& variable,
                                std::span<const CodeLabel> labels) {
  DynArray named;
  for (const auto& [value, label] : labels) {
    // The result follows the order of the label table, not of the conditions, so styles 4 and 1
    // come out as front, end. A variable that the conditions don't test for equality gives an
    // empty array.
    if (conditions.contains({variable, value})) named.emplace_back(label);
  }
  return named;
}

}  // namespace

DynObject skill_data_build(const MasterTables& master) {
  const auto costs =
      int_columns_by_id(master, "single_mode_skill_need_point", {"need_skill_point"});
  std::map<i64, DynObject> skills;
  for (const SqliteRow row : master_rows(master, "skill_data")) {
    const i64 id = sqlite_row_int(row, "id");
    if (id == 0) continue;
    const Equalities conditions = condition_equalities(row);
    // A skill without a cost row costs 0. If an id appears twice, the later row wins.
    skills[id] =
        DynObject{{"name", master_text_or_id(master, TextCategory::SkillName, id)},
                  {"rarity", sqlite_row_int(row, "rarity")},
                  {"group_id", sqlite_row_int(row, "group_id")},
                  {"grade_value", sqlite_row_int(row, "grade_value")},
                  {"need_skill_point", value_or(costs, id, {0}).front()},
                  {"disable_singlemode", sqlite_row_int(row, "disable_singlemode")},
                  {"icon_id", sqlite_row_int(row, "icon_id")},
                  {"desc", master_text_or_empty(master, TextCategory::SkillDescription, id)},
                  {"effects", skill_effects(row)},
                  {"scenario_id", skill_scenario_id(row)},
                  {"styles", skill_condition_labels(conditions, "running_style", kStyles)},
                  {"distances", skill_condition_labels(conditions, "distance_type", kDistances)},
                  {"surfaces", skill_condition_labels(conditions, "ground_type", kSurfaces)}};
  }
  return int_map_to_object(std::move(skills));
}

DynObject skill_shop_sets_build(const MasterTables& master) {
  std::unordered_map<i64, std::set<std::pair<i64, i64>>> sets;
  for (const SqliteRow row : master_rows(master, "available_skill_set")) {
    const auto set_id = sqlite_row_try_int(row, "available_skill_set_id");
    const auto skill_id = sqlite_row_try_int(row, "skill_id");
    const auto rank = sqlite_row_try_int(row, "need_rank");
    // An empty optional compares less than 1, so this test also proves that skill_id has a value
    // before it is read. The set sorts by skill id and then rank, and drops repeated pairs.
    if (set_id && rank && skill_id >= 1) sets[*set_id].emplace(*skill_id, *rank);
  }
  std::map<i64, DynArray> shops;
  for (const SqliteRow row : master_rows(master, "card_data")) {
    const i64 card_id = sqlite_row_try_int(row, "id").value_or(0);
    const auto set_id = sqlite_row_try_int(row, "available_skill_set_id");
    const auto* skills = set_id ? find_in(sets, *set_id) : nullptr;
    // A card whose set is unknown or has no usable row is left out, not given an empty shop.
    if (card_id == 0 || !skills) continue;
    DynArray shop;
    for (const auto& [skill_id, rank] : *skills) shop.emplace_back(DynArray{skill_id, rank});
    shops[card_id] = std::move(shop);
  }
  return int_map_to_object(std::move(shops));
}

}  // namespace velmor::data
