// Narrowing and ordering the candidates of a purchase.
#pragma once

#include <algorithm>
#include <utility>

#include "roster/presets/running_style.h"
#include "roster/skill_purchase/skill_evolutions.h"
#include "roster/skills/skill_data.h"
#include "roster/skills/skill_entry.h"

namespace velmor::roster {

// A stable sort that works out each entry's key only once.
template <class KeyOf>
void sort_entries_by(SkillEntries& entries, KeyOf key_of) {
  std::vector<std::pair<std::invoke_result_t<KeyOf, const SkillEntry&>, size_t>> keys;
  for (const SkillEntry& entry : entries) keys.emplace_back(key_of(entry), keys.size());
  std::sort(keys.begin(), keys.end());
  SkillEntries sorted;
  for (const auto& [key, position] : keys) sorted.push_back(std::move(entries[position]));
  entries = std::move(sorted);
}

void set_spend_tiers(SkillEntries& entries, const SkillData& skills, const DynValue& profile);
// Whether the entry's tier is too poor to spend points on before the career's end.
bool is_low_tier(const SkillEntry& entry);

// Sets the spend tiers, and orders: the user's ranks, then single before double circles, the
// better tier, the better aptitude, and more rank points per skill point.
void candidate_order(SkillEntries& entries, const SkillData& skills, const DynValue& chara_info);

// The style that she will race with, or nullptr when the preset does not tell or wants the skills
// of other styles too.
const AptitudeItem* own_running_style(const DynValue& chara_info, const DynValue& preset);
// The styles of a listed skill that does not work for `own_style`; else empty.
std::vector<std::string> other_style_styles(const SkillData& skills, const SkillEntry& entry,
                                            std::string_view own_style);
void other_style_filter(SkillEntries& entries, const SkillData& skills, const DynValue& chara_info,
                        const DynValue& preset);

// Drops the unlisted entries of a low tier that no evolution needs, and moves those that serve an
// evolution up behind the listed ones.
void evolution_reorder(SkillEntries& entries, const EvolutionMarks& marks, i64 turn);

}  // namespace velmor::roster
