/*
 * Writes skill entries out as JSON rows for display. Members that apply only to some entries are
 * added after the fixed ones, so a missing member means that the value is unset, false or empty.
 */
#include "roster/skills/skill_entry.h"

namespace velmor::roster {
namespace {

DynValue skill_row_json(const SkillEntry& entry) {
  const bool from_shop = entry.resolution_reason == ResolutionReason::SkillShop;
  DynObject row{{"skill_id", entry.skill_id},
                {"group_id", entry.group_id},
                {"tip_rarity", entry.tip_rarity},
                {"hint_level", entry.hint_level},
                {"name", entry.name},
                {"priority", entry.priority},
                {"cost", entry.cost},
                {"bundled_skill_ids", entry.bundled_skill_ids},
                {"resolution_reason", resolution_reason_name(entry.resolution_reason)},
                {"failed_scope", from_shop ? DynValue("") : DynValue()},
                {"candidate_skill_ids", entry.candidate_skill_ids}};
  if (from_shop) row.set("source", "shop");
  if (!entry.preflight_error.empty()) row.set("preflight_error", entry.preflight_error);
  if (entry.preflight_passed) row.set("preflight_passed", true);
  // Left out while nothing is known, so a reader can tell "unknown" from false. Shop entries set
  // it to false.
  if (entry.unproven) row.set("unproven", *entry.unproven);
  row.set("list_rank", entry.list_rank);
  row.set("weighted_rank", entry.weighted_rank);
  // Written as its number, from -1 for Scenario to 4 for Unsuited.
  if (entry.spend_tier) row.set("spend_tier", static_cast<int>(*entry.spend_tier));
  return row;
}

}  // namespace

std::string_view resolution_reason_name(ResolutionReason reason) {
  // Indexed by the enum's value, so the names must stay in the order of ResolutionReason, and a
  // new reason needs its name at the same place. None gives an empty text.
  constexpr std::string_view kNames[] = {"", "first_valid_variant", "priority_match",
                                         "circle_variant", "skill_shop"};
  return kNames[static_cast<size_t>(reason)];
}

DynArray skill_rows_json(const SkillEntries& entries) {
  DynArray rows;
  for (const SkillEntry& entry : entries) rows.push_back(skill_row_json(entry));
  return rows;
}

}  // namespace velmor::roster
