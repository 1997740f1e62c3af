/*
 * Rates a skill against the aptitude letters of a profile, in two ways that share best_of.
 * Starting from a name, bindings_by_name finds the styles and distances, the best letter among
 * them becomes a cost, and skill_spend_tier holds that cost against grade C once the scenario,
 * debuff and condition checks have let the skill through. Starting from an id, bindings_by_id
 * finds them, and the best letter on each side scales the skill's grade value. Nothing is kept
 * between calls: all input comes from the SkillData and the profile passed in.
 */
#include "roster/skills/skill_fit.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/value.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_kinds.h"

namespace velmor::roster {
namespace {

// Has to equal the rank of "C" in aptitude_letter_rank. It also stands in for a letter that
// function does not know and for a skill bound to nothing.
constexpr i64 kRankOfC = 4;
constexpr i64 kCostOfRankZero = 100;
constexpr i64 kCostOfC = kCostOfRankZero - kRankOfC;

// For a skill that the data does not describe, its name has to tell.
struct Keyword {
  std::string_view aptitude;
  std::string_view word;
};
// "pace", "late" and "end" count only as part of the full two-word phrase, since the bare words
// are common in other names.
constexpr Keyword kStyleKeywords[] = {
    {"front", "runner"},     {"front", "lead"},     {"front", "逃げ"},
    {"pace", "pace chaser"}, {"pace", "先行"},      {"late", "late surger"},
    {"late", "差し"},        {"end", "end closer"}, {"end", "追込"}};
constexpr Keyword kDistanceKeywords[] = {
    {"sprint", "sprint"}, {"sprint", "短距離"}, {"mile", "mile"}, {"mile", "マイル"},
    {"medium", "medium"}, {"medium", "中距離"}, {"long", "long"}, {"long", "長距離"}};

// These go before the keywords above, because some hold one: "spring runner" has "runner" and
// "long shot" has "long", yet neither is to count as a style or distance skill.
constexpr std::string_view kConditionPhrases[] = {
    "racecourse",         "right-handed",     "left-handed",
    "firm conditions",    "wet conditions",   "muddy",
    "rainy days",         "sunny days",       "cloudy days",
    "snowy days",         "spring runner",    "summer runner",
    "fall runner",        "winter runner",    "night races",
    "inner post",         "outer post",       "standard distance",
    "sharp turns",        "down in the dirt", "collaborative graded races",
    "competitive spirit", "maverick",         "target in sight",
    "long shot"};

// An English keyword has to begin a word: "lead" is in "leading" but not in "mislead".
bool text_has_keyword(std::string_view lower_text, std::string_view keyword) {
  // Japanese is written without spaces, so a word boundary means nothing there and any position
  // counts.
  const bool anywhere = !is_ascii(keyword);
  // The search goes on after a hit inside a word, so "mislead lead" is still found at its second
  // "lead".
  for (size_t at = lower_text.find(keyword); at != std::string_view::npos;
       at = lower_text.find(keyword, at + 1)) {
    const char before = at == 0 ? ' ' : lower_text[at - 1];
    const bool inside_word = (before >= 'a' && before <= 'z') || (before >= '0' && before <= '9');
    if (anywhere || !inside_word) return true;
  }
  return false;
}

struct Bindings {
  std::vector<std::string> styles;
  std::vector<std::string> distances;

  bool empty() const { return styles.empty() && distances.empty(); }
};

// Traits settle the matter even when both their lists are empty. The words in the name are tried
// only for a skill that has no traits at all.
Bindings bindings_by_name(const SkillData& skills, std::string_view name) {
  if (const SkillTraits* traits = skills.traits_of(name))
    return {traits->styles, traits->distances};
  const std::string lower = to_lower(name);
  Bindings bindings;
  for (const auto& [style, word] : kStyleKeywords) {
    if (text_has_keyword(lower, word)) push_unique(bindings.styles, style);
  }
  for (const auto& [distance, word] : kDistanceKeywords) {
    if (text_has_keyword(lower, word)) push_unique(bindings.distances, distance);
  }
  return bindings;
}

// Only what the data says: a guess from the name must not change a skill's worth.
Bindings bindings_by_id(const SkillData& skills, i64 skill_id) {
  const DynValue& row = skills.row_of(skill_id);
  // Both lists must be there. A row with only one of them is passed over for the traits, so the
  // two sides always come from the same source.
  if (row["styles"].is_array() && row["distances"].is_array()) {
    return {json_texts_of_array(row["styles"]), json_texts_of_array(row["distances"])};
  }
  const SkillTraits* traits = skills.traits_of(skills.table[skill_id].name);
  return traits ? Bindings{traits->styles, traits->distances} : Bindings{};
}

// The highest measure among the letters of the keys, or nothing when there are no keys. An empty
// optional compares below every number, so even the -1 of a G replaces it, which a start value of
// 0 would prevent.
template <class Measure>
std::optional<i64> best_of(const DynValue& letters, const std::vector<std::string>& keys,
                           Measure measure) {
  std::optional<i64> best;
  for (const std::string& key : keys) {
    best = std::max(best, std::optional<i64>(measure(py_str_or_empty(letters[key]))));
  }
  return best;
}

}  // namespace

// The step from C to D is 2, the others are 1. An unknown letter gives nothing, so the caller
// picks the fallback; white space is not trimmed here.
std::optional<i64> aptitude_letter_rank(std::string_view letter) {
  constexpr std::pair<std::string_view, i64> kRanks[] = {{"S", 7}, {"A", 6}, {"B", 5}, {"C", 4},
                                                         {"D", 2}, {"E", 1}, {"F", 0}, {"G", -1}};
  for (const auto& [known, rank] : kRanks) {
    if (equals_ignoring_ascii_case(letter, known)) return rank;
  }
  return std::nullopt;
}

// White space and case are ignored. B, C and any text that is no known letter all come out as 9.
i64 aptitude_grade_factor(std::string_view letter) {
  const std::string grade = ascii_upper(str_trim(letter));
  if (is_one_of(grade, "S", "A")) return 11;
  if (is_one_of(grade, "D", "E", "F")) return 8;
  return grade == "G" ? 7 : 9;
}

// Adding 5 before the floored division rounds a half up: 15 points at 9 tenths give 135, then 140,
// then 14.
i64 scale_by_tenths(i64 points, i64 tenths) { return floor_div(points * tenths + 5, 10); }

bool ignores_aptitudes(i64 skill_id) {
  return skill_id >= kFirstInheritedSkillId && skill_id < 1'000'000;
}

// Styles and distances compete for one best rank: a style at A (6) and a distance at C (4) cost
// 100 - 6 = 94. A G costs 101, more than a skill that is bound to nothing.
i64 skill_aptitude_cost(const SkillData& skills, std::string_view name, const DynValue& profile) {
  const auto rank = [](std::string_view letter) {
    return aptitude_letter_rank(letter).value_or(kRankOfC);
  };
  const Bindings bound = bindings_by_name(skills, name);
  const auto best = std::max(best_of(profile["style_aptitude"], bound.styles, rank),
                             best_of(profile["distance_aptitude"], bound.distances, rank));
  return kCostOfRankZero - best.value_or(kRankOfC);
}

// The order decides. A condition phrase wins over any binding, a binding wins over a green icon,
// and what is left is General.
SkillConditionKind skill_condition_kind(const SkillData& skills, std::string_view name) {
  const std::string lower = to_lower(name);
  if (std::ranges::any_of(kConditionPhrases,
                          [&](auto phrase) { return contains(lower, phrase); })) {
    return SkillConditionKind::RaceCondition;
  }
  if (!bindings_by_name(skills, name).empty()) return SkillConditionKind::StyleOrDistance;
  const SkillTraits* traits = skills.traits_of(name);
  return traits && is_green_icon(traits->icon_id) ? SkillConditionKind::RaceCondition
                                                  : SkillConditionKind::General;
}

bool is_scenario_skill(const SkillData& skills, i64 skill_id) {
  const DynValue& row = skills.row_of(skill_id);
  if (row.members().empty()) return false;
  // Once the member is there it has the last word, even when it is 0; the group range below is
  // then not consulted.
  if (row.contains("scenario_id")) return skill_scenario_id(skills, skill_id) != 0;

  // Data from before rows named their scenario.
  constexpr i64 kFirstScenarioGroup = 21'001;
  constexpr i64 kLastScenarioGroup = 21'014;
  // Without a group id, the skill id less its last digit serves as the group: 210012 gives 21001,
  // the first of the range. Both ends of the range count.
  const i64 group = row["group_id"].truthy() ? quiet_int(row["group_id"]) : floor_div(skill_id, 10);
  return group >= kFirstScenarioGroup && group <= kLastScenarioGroup;
}

i64 skill_scenario_id(const SkillData& skills, i64 skill_id) {
  return quiet_int(skills.row_of(skill_id)["scenario_id"]);
}

// The earlier checks win, so a debuff that is also tied to a style stays a debuff. Only a skill
// bound to a style or distance reaches the cost, and it has to beat C: B costs 95 and is Suited, C
// costs 96 and is Unsuited.
SpendTier skill_spend_tier(const SkillData& skills, std::string_view name, bool scenario_skill,
                           const DynValue& profile) {
  if (scenario_skill) return SpendTier::Scenario;
  const SkillTraits* traits = skills.traits_of(name);
  if (traits && is_debuff_icon(traits->icon_id)) return SpendTier::Debuff;
  const SkillConditionKind kind = skill_condition_kind(skills, name);
  if (kind == SkillConditionKind::General) return SpendTier::General;
  if (kind == SkillConditionKind::RaceCondition) return SpendTier::RaceCondition;
  return skill_aptitude_cost(skills, name, profile) < kCostOfC ? SpendTier::Suited
                                                               : SpendTier::Unsuited;
}

i64 skill_aptitude_value(const SkillData& skills, const DynValue& profile, i64 skill_id) {
  i64 value = std::max<i64>(0, skills.table[skill_id].grade_value);
  if (ignores_aptitudes(skill_id)) return value;
  const Bindings bound = bindings_by_id(skills, skill_id);
  // Style and distance scale one after the other, with rounding in between: 15 points with an A
  // and a D become 17, then 14, where 0.88 in one step would give 13. A side without bindings is
  // skipped and takes nothing off, unlike a C, which leaves nine tenths.
  for (const auto tenths :
       {best_of(profile["style_aptitude"], bound.styles, aptitude_grade_factor),
        best_of(profile["distance_aptitude"], bound.distances, aptitude_grade_factor)}) {
    if (tenths) value = scale_by_tenths(value, *tenths);
  }
  return value;
}

// Only the most valuable owned skill of the group is taken off, not the sum. With 240 points
// against owned ones of 174 and 120, the gain is 66.
i64 skill_marginal_value(const SkillData& skills, const DynValue& profile, i64 skill_id,
                         const SkillIds& owned) {
  i64 replaced = 0;
  for (const i64 other : owned_of_same_group(skills.table, skill_id, owned)) {
    replaced = std::max(replaced, skill_aptitude_value(skills, profile, other));
  }
  return std::max<i64>(0, skill_aptitude_value(skills, profile, skill_id) - replaced);
}

}  // namespace velmor::roster
