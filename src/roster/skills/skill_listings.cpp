/*
 * Turns skill rows, the kinds of a SkillData and the factor map into the lists and lookups that a
 * picker needs. The three functions over skill rows walk them in document order and let the first
 * usable row of a name win. The kinds and the factors instead follow the fixed tables at the top,
 * which set the order and the labels of the groups.
 */
#include "roster/skills/skill_listings.h"

#include <algorithm>
#include <set>

#include "core/value/lenient.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "roster/skills/skill_kinds.h"

namespace velmor::roster {
namespace {

struct Labelled {
  std::string_view key;
  std::string_view label;
};

struct KindSection {
  std::string_view title;
  std::vector<Labelled> kinds;
};

// Each key is passed to skill_names_by_kind, so it has to be spelled as in kSkillKinds; a misspelt
// one would show a count of 0. A kind that is added there needs an entry here to be listed.
const KindSection kSkillKindSections[] = {
    {"what it is",
     {{"gold", "Gold"},
      {"green", "Green"},
      {"unique", "Unique"},
      {"debuff", "Debuff"},
      {"double_circle", "Double circle ◎"}}},
    {"what it does",
     {{"speed", "Speed"},
      {"acceleration", "Acceleration"},
      {"recovery", "Recovery"},
      {"start", "Start"},
      {"positioning", "Positioning"},
      {"vision", "Vision"}}},
    {"where it applies", {{"scenario", "Scenario"}, {"neutral", "Neutral"}}},
    {"running style",
     {{"front", "Front Runner"},
      {"pace", "Pace Chaser"},
      {"late", "Late Surger"},
      {"end", "End Closer"}}},
    {"distance", {{"sprint", "Sprint"}, {"mile", "Mile"}, {"medium", "Medium"}, {"long", "Long"}}},
    {"surface", {{"turf", "Turf"}, {"dirt", "Dirt"}}},
};

// A factor whose category is none of these keys appears in no group.
constexpr Labelled kFactorGroups[] = {{"skill", "Skill"},
                                      {"race", "Race"},
                                      {"scenario", "Scenario"},
                                      {"other", "Other"},
                                      {"unique", "Unique"}};

DynObject skill_meta(const DynValue& row) {
  using Figures = std::array<i64, 3>;
  const auto read = [&] {
    return Figures{py_int_or_zero(row["rarity"]), py_int_or_zero(row["grade_value"]),
                   py_int_or_zero(row["icon_id"])};
  };
  // The three figures stand or fall together: when reading one of them fails, all three become 0,
  // while the description is still read.
  const auto [rarity, grade, icon_id] = attempt(read).value_or(Figures{});
  return {{"rarity", rarity},
          {"grade", grade},
          {"desc", py_str_or_empty(row["desc"])},
          {"icon_id", icon_id}};
}

std::vector<std::string> factor_names(const DynValue& factor_map, std::string_view category) {
  std::set<std::string> distinct;
  for (const auto& [id, factor] : factor_map.members()) {
    // A factor without a category is filed under "other".
    if (factor["name"].truthy() && py_str_or(factor["category"], "other") == category) {
      distinct.insert(py_str(factor["name"]));
    }
  }
  std::vector<std::string> names(distinct.begin(), distinct.end());
  // The set has removed duplicates and sorted by bytes, which puts capitals first. Sorting again
  // without regard to case is stable, so names that differ only in case keep a fixed order, "Ace"
  // before "ace".
  std::ranges::stable_sort(names, {}, to_lower);
  return names;
}

}  // namespace

DynArray skill_names_distinct(const DynValue& skill_rows) {
  DynArray names;
  std::set<std::string> seen;
  for (const auto& [id, row] : skill_rows.members()) {
    // A row may be an object with a name or the name itself.
    const DynValue& name = row.is_object() ? row["name"] : row;
    if (!name.truthy()) continue;
    py_require_hashable(name);
    // Names are compared as text, but the value goes into the list as it was read.
    if (seen.insert(py_str(name)).second) names.push_back(name);
  }
  return names;
}

DynObject skill_costs_by_name(const DynValue& skill_rows) {
  DynObject costs;
  for (const auto& [id, row] : skill_rows.members()) {
    const i64 cost = quiet_int(row["need_skill_point"]);
    // A row without a positive price is passed over and does not take the name, so a later row of
    // the same name can still supply the price.
    if (row["name"].truthy() && cost > 0) costs.set_default(py_str(row["name"]), cost);
  }
  return costs;
}

DynObject skill_meta_by_name(const DynValue& skill_rows) {
  DynObject meta;
  for (const auto& [id, row] : skill_rows.members()) {
    // Here the first named row wins even if its figures are all 0, unlike in skill_costs_by_name.
    if (row["name"].truthy()) meta.set_default(py_str(row["name"]), skill_meta(row));
  }
  return meta;
}

DynObject skill_kinds_listing(const SkillData& skills) {
  DynArray sections;
  DynObject names;
  bool any_kind = false;
  for (const auto& [title, kinds] : kSkillKindSections) {
    DynArray rows;
    for (const auto& [key, label] : kinds) {
      // set hands back the list it has just stored, so the count is the length of that very list.
      // A skill with several kinds is counted under each of them.
      const size_t count = names.set(key, skill_names_by_kind(skills, {std::string(key)})).size();
      rows.push_back(DynObject{{"key", key}, {"label", label}, {"count", count}});
      any_kind = any_kind || count > 0;
    }
    sections.push_back(DynObject{{"title", title}, {"kinds", std::move(rows)}});
  }
  // An empty set of rows is not stale. Stale means that there are skills, yet none was found under
  // any listed kind.
  return {{"sections", std::move(sections)},
          {"names", std::move(names)},
          {"stale", !skills.skill_rows.empty() && !any_kind}};
}

DynArray factor_name_groups(const DynValue& factor_map) {
  DynArray groups;
  for (const auto& [key, label] : kFactorGroups) {
    groups.push_back(
        DynObject{{"key", key}, {"label", label}, {"names", factor_names(factor_map, key)}});
  }
  return groups;
}

}  // namespace velmor::roster
