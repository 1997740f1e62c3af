/*
 * Turns factor ids into spark records for display. Each id is split into a group and a star count;
 * an entry in the factor table takes precedence, and without one the record is derived from the
 * group number. The finished records are then sorted by category, using the same ranking that is
 * offered to other code.
 */
#include "data/lookup/sparks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/value/floats.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::data {
namespace {

// A factor id is its group times this, plus its stars.
constexpr i64 kIdsPerGroup = 100;
// The upper bounds of the number ranges in derived_spark: groups up to 5 are stats, those above 5
// and up to 34 are aptitudes, and higher ones are looked up as skills.
constexpr double kLastStatGroup = 5;
constexpr double kLastAptitudeGroup = 34;

constexpr std::pair<i64, std::string_view> kGroupNames[] = {
    {1, "Speed"},        {2, "Stamina"},      {3, "Power"},      {4, "Guts"},
    {5, "Wit"},          {11, "Turf"},        {12, "Dirt"},      {21, "Short"},
    {22, "Mile"},        {23, "Medium"},      {24, "Long"},      {31, "Front Runner"},
    {32, "Pace Chaser"}, {33, "Late Surger"}, {34, "End Closer"}};

// The position is the rank, so moving an entry changes the order of every listing.
constexpr std::array<std::string_view, 7> kCategoryOrder{"stat",  "aptitude", "unique", "race",
                                                         "skill", "scenario", "other"};

struct FactorId {
  DynValue group;
  DynValue stars;
};

FactorId split_factor_id(const DynValue& id, double number) {
  // Whole ids are split with integer arithmetic: 1203 gives group 12 and 3 stars. Floats take the
  // path below, where 1203.5 gives group 12 and 3.5 stars.
  if (const auto whole = id.is_float() ? std::nullopt : try_int(id)) {
    return {*whole / kIdsPerGroup, *whole % kIdsPerGroup};
  }
  const double stars = std::fmod(number, kIdsPerGroup);
  return {std::round((number - stars) / kIdsPerGroup), stars};
}

std::string unknown_spark(const DynValue& id) { return fmt::format("Unknown({})", id); }

DynValue spark_record(DynValue name, DynValue stars, DynValue id, DynValue category) {
  return DynObject{{"name", std::move(name)},
                   {"stars", std::move(stars)},
                   {"id", std::move(id)},
                   {"category", std::move(category)}};
}

// The factor table has lost the circle of names such as "Corner Adept ○" and holds "?" in its
// place; the skill table still has it.
DynValue mended_name(DynValue name, const DynValue& category, const DynValue& group,
                     const GameDataLookup& lookup) {
  if (!contains(name.text(), "?")) return name;
  if (category.text() == "skill") {
    // The group followed by "2" is tried as a skill id, so group 20001 asks for skill "200012". An
    // empty name does not count as found.
    const auto skill = lookup.skill_name(py_str(group) + "2");
    if (skill && skill->truthy()) return *skill;
  }
  // Only a "?" after a space is replaced, so one that directly follows a word stays.
  return replace_all(name.text(), " ?", " ○");
}

DynValue listed_spark(const DynValue& entry, const DynValue& id, const FactorId& parts,
                      const GameDataLookup& lookup) {
  // Members missing from the entry are filled in: the stars come from the id, the name becomes a
  // placeholder and the category "other".
  const DynValue category = py_dict_get(entry, "category", "other");
  return spark_record(
      mended_name(py_dict_get(entry, "name", unknown_spark(id)), category, parts.group, lookup),
      py_dict_get(entry, "stars", parts.stars), id, category);
}

// Works from the group alone, and the record's "id" is therefore the group, whereas listed_spark
// keeps the full id.
DynValue derived_spark(const FactorId& parts, const GameDataLookup& lookup) {
  const double group = py_float(parts.group);
  if (group > kLastAptitudeGroup) {
    // Here the group itself is the skill id: factor 20001203 has group 200012 and 3 stars. When
    // the skill is unknown too, the spark gets a placeholder name and the category "other".
    const auto skill = lookup.skill_name(py_str(parts.group));
    return spark_record(skill.value_or(unknown_spark(parts.group)), parts.stars, parts.group,
                        skill ? "skill" : "other");
  }
  // The placeholder remains for gaps in the list of names: group 13 stays unknown by name but
  // still counts as an aptitude.
  std::string name = unknown_spark(parts.group);
  for (const auto& [known, known_name] : kGroupNames) {
    if (parts.group == known) name = known_name;
  }
  return spark_record(name, parts.stars, parts.group,
                      group <= kLastStatGroup ? "stat" : "aptitude");
}

size_t category_rank(const DynValue& spark) { return spark_category_rank(spark["category"]); }

}  // namespace

DynArray veteran_factor_ids(const DynValue& record) {
  DynArray ids = py_dict_get(record, "factor_id_array").items();
  // The plain array wins whenever it has entries; the array of objects is read only when it is
  // empty or absent. An object without "factor_id" yields 0, which spark_listing drops.
  if (!ids.empty()) return ids;
  for (const DynValue& info : py_items(record["factor_info_array"])) {
    ids.push_back(py_dict_get(info, "factor_id", 0));
  }
  return ids;
}

DynArray spark_listing(const DynValue& factor_ids, const GameDataLookup& lookup) {
  const DynArray ids = py_list(factor_ids);
  DynArray sparks;
  sparks.reserve(ids.size());
  for (const DynValue& id : ids) {
    const double number = id.truthy() ? py_comparand(id, "<=", "int") : 0;
    // Zero, negative and empty ids produce no record, so the result can be shorter than the input.
    if (number <= 0) continue;
    const FactorId parts = split_factor_id(id, number);
    const DynValue& entry = lookup.factor_info(py_str(id));
    sparks.push_back(entry.truthy() ? listed_spark(entry, id, parts, lookup)
                                    : derived_spark(parts, lookup));
  }
  for (const DynValue& spark : sparks) py_require_hashable(spark["category"]);
  // The sort must be stable, so that sparks of one category keep the order in which their ids
  // came.
  std::ranges::stable_sort(sparks, {}, category_rank);
  return sparks;
}

size_t spark_category_rank(const DynValue& category) {
  // "stat" gives 0 and "other" 6. For a category not in the list, find returns the end, which
  // gives 7 and places it after "other".
  return std::ranges::find(kCategoryOrder, category.text()) - kCategoryOrder.begin();
}

}  // namespace velmor::data
