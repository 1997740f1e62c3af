// The classes of skills that a user can pick from, to skip them or to list them.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "roster/skills/skill_data.h"

namespace velmor::roster {

// In the order in which the dashboard shows them.
inline constexpr std::array<std::string_view, 23> kSkillKinds{
    "gold",         "green",    "unique", "debuff",      "double_circle", "speed",
    "acceleration", "recovery", "start",  "positioning", "vision",        "scenario",
    "neutral",      "front",    "pace",   "late",        "end",           "sprint",
    "mile",         "medium",   "long",   "turf",        "dirt"};

// The icon tells a passive (green) skill and a debuff from the rest.
constexpr bool is_green_icon(i64 icon_id) { return icon_id >= 10'000 && icon_id < 20'000; }
constexpr bool is_debuff_icon(i64 icon_id) { return icon_id >= 30'000 && icon_id < 40'000; }

// Skill name -> the kinds that the rows of that name bear.
std::map<std::string, std::set<std::string>> skill_catalogue_build(const DynObject& skill_rows);

// The names that bear at least one of the kinds, sorted. A word that is no kind matches nothing.
std::vector<std::string> skill_names_by_kind(const SkillData& skills,
                                             const std::vector<std::string>& kinds);

}  // namespace velmor::roster
