/*
 * Decides which candidates a purchase looks at and in what order. candidate_order sets the spend
 * tiers and sorts by a tuple of criteria, other_style_filter takes out listed skills meant for
 * another running style, and evolution_reorder drops or promotes entries by what they do for an
 * evolution. The last one reads the spend tiers, so they must be set before it runs. Its sort
 * keeps equal keys in place, so the earlier order survives within each evolution tier.
 */
#include "roster/skill_purchase/purchase_order.h"

#include <algorithm>
#include <tuple>

#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "roster/skills/career_skills.h"
#include "roster/skills/skill_fit.h"
#include "roster/skills/skill_kinds.h"
#include "roster/skills/skill_names.h"
#include "roster/skills/trainee_profile.h"

namespace velmor::roster {
namespace {

constexpr Logger kLog("skills.buy");

// From this turn on it is too late to wait for a hint that makes an evolution's base skill cheaper.
constexpr i64 kLastCallTurn = 60;

// A double-circle skill only adds what it is worth beyond the grade that it replaces.
double value_per_point(const SkillTable& table, const SkillEntry& entry, const SkillIds& owned) {
  const Skill& skill = table[entry.skill_id];
  i64 replaced = 0;
  if (is_double_circle_name(entry.name)) {
    for (const i64 other : owned_of_same_group(table, entry.skill_id, owned)) {
      // Only an owned skill of the same rarity is taken as the grade being replaced; a group can
      // hold other rarities too.
      if (table[other].rarity == skill.rarity) {
        replaced = std::max(replaced, table[other].grade_value);
      }
    }
  }
  // A double circle worth 200 over an owned grade worth 120 counts as 80, which at a cost of 100
  // gives 0.8 per point.
  const i64 value = skill.grade_value - replaced;
  // Returning 0 puts such an entry behind those of real value, and keeps a cost of 0 out of the
  // division.
  if (value < 1 || entry.cost < 1) return 0;
  return static_cast<double>(value) / static_cast<double>(entry.cost);
}

// The order of the enumerators is the sort order that evolution_reorder uses, so moving one
// changes what is bought first.
enum class EvolutionTier { Listed, BaseSkill, CountsTowardCondition, Other };

EvolutionTier evolution_tier(const SkillEntry& entry, const EvolutionMarks& marks, i64 turn) {
  if (entry.listed()) return EvolutionTier::Listed;
  const EvolutionMark* mark = find_in(marks, entry.skill_id);
  if (!mark) return EvolutionTier::Other;
  if (*mark == EvolutionMark::BaseSkill) {
    // Without a hint, a base skill is Other at turn 59 and BaseSkill at turn 60. While it is
    // Other, a low spend tier gets it dropped.
    const bool due = entry.hint_level > 0 || turn >= kLastCallTurn;
    return due ? EvolutionTier::BaseSkill : EvolutionTier::Other;
  }
  // Counting toward a condition does not rescue a skill of a low tier, whereas a base skill that
  // is due is kept whatever its tier.
  return is_low_tier(entry) ? EvolutionTier::Other : EvolutionTier::CountsTowardCondition;
}

}  // namespace

void set_spend_tiers(SkillEntries& entries, const SkillData& skills, const DynValue& profile) {
  for (SkillEntry& entry : entries) {
    entry.spend_tier =
        skill_spend_tier(skills, entry.name, is_scenario_skill(skills, entry.skill_id), profile);
  }
}

// The tiers run from better to poorer, so this takes in Debuff and whatever follows it.
bool is_low_tier(const SkillEntry& entry) { return entry.spend_tier >= SpendTier::Debuff; }

void candidate_order(SkillEntries& entries, const SkillData& skills, const DynValue& chara_info) {
  const DynValue& profile = trainee_profile_of(skills, chara_info);
  const SkillIds owned = learned_skill_ids(chara_info);
  set_spend_tiers(entries, skills, profile);
  sort_entries_by(entries, [&](const SkillEntry& entry) {
    // Compared from left to right, so nothing overrides the user's rank. False sorts before true,
    // which puts single circles first, and the value is negated so that more per point comes
    // earlier. Weighted rank, cost and id only settle ties.
    return std::tuple(entry.list_rank, is_double_circle_name(entry.name), entry.spend_tier,
                      skill_aptitude_cost(skills, entry.name, profile),
                      -value_per_point(skills.table, entry, owned), entry.weighted_rank, entry.cost,
                      entry.skill_id);
  });
}

const AptitudeItem* own_running_style(const DynValue& chara_info, const DynValue& preset) {
  const DynValue& filter = preset["skip_other_style_skills"];
  // A missing key leaves the filter on; only a value that is present and falsy turns it off.
  if (!filter.is_null() && !filter.truthy()) return nullptr;
  const i64 style =
      race_strategy_lookup(preset, best_distance_of(chara_info), quiet_int(chara_info["turn"]));
  return running_style_item(
      adapt_running_style_get(preset, style, running_style_aptitudes(chara_info)));
}

std::vector<std::string> other_style_styles(const SkillData& skills, const SkillEntry& entry,
                                            std::string_view own_style) {
  const SkillTraits* traits = entry.listed() ? skills.traits_of(entry.name) : nullptr;
  // A debuff's styles are those of the rivals that it hits.
  if (!traits || is_debuff_icon(traits->icon_id) || contains(traits->styles, own_style)) return {};
  // Also empty for a skill that is tied to no style, which the callers read as no conflict.
  return traits->styles;
}

void other_style_filter(SkillEntries& entries, const SkillData& skills, const DynValue& chara_info,
                        const DynValue& preset) {
  const AptitudeItem* style = own_running_style(chara_info, preset);
  if (!style) return;
  std::erase_if(entries, [&](const SkillEntry& entry) {
    if (other_style_styles(skills, entry, style->key).empty()) return false;
    kLog.debug("Skills-to-Buy: {} skipped this pass - not her running style", entry.name);
    return true;
  });
}

void evolution_reorder(SkillEntries& entries, const EvolutionMarks& marks, i64 turn) {
  const auto tier = [&](const SkillEntry& entry) { return evolution_tier(entry, marks, turn); };
  // A listed entry is never Other, so the user's choices stay however poor their tier is.
  std::erase_if(entries, [&](const SkillEntry& entry) {
    return is_low_tier(entry) && tier(entry) == EvolutionTier::Other;
  });
  // With no marks, the order is left as it came.
  if (!marks.empty()) sort_entries_by(entries, tier);
}

}  // namespace velmor::roster
