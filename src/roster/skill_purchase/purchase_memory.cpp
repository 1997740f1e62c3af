/*
 * Keeps refused skills out of later requests until the career's hints on them change. Each refusal
 * carries a snapshot of its group; refused_skill_lift compares it with a fresh one and erases the
 * refusals that differ, and held_back reports the rest together with this turn's failures.
 * begin_turn must run before held_back in a pass, or the failures of an earlier turn would still
 * count.
 */
#include "roster/skill_purchase/purchase_memory.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "roster/skills/career_skills.h"

namespace velmor::roster {
namespace {

constexpr Logger kLog("skills.ban");

CareerHints career_hints_of(const DynValue& chara_info) {
  CareerHints hints{.tips = {}, .learned = learned_skill_ids(chara_info)};
  for (const SkillHint& hint : skill_hints_of(chara_info)) {
    hints.tips.insert({hint.group_id, hint.rarity, hint.level});
  }
  return hints;
}

bool is_hinted(const SkillTable& table, i64 skill_id, const CareerHints& hints) {
  // A hint names a group, not a skill, so it counts for every member of the group.
  return std::ranges::any_of(hints.tips, [&](const std::array<i64, 3>& tip) {
    return contains(table.group_members(tip[0]), skill_id);
  });
}

}  // namespace

std::optional<SkillHintSnapshot> skill_hint_snapshot(const SkillTable& table, i64 skill_id,
                                                     const DynValue& chara_info) {
  for (const std::string_view list : {"skill_tips_array", "skill_array"}) {
    if (!std::ranges::all_of(chara_info[list].items(), &DynValue::is_object)) return std::nullopt;
  }
  const i64 group = table.group_of(skill_id);
  SkillHintSnapshot snapshot{.tips = {}, .owned = learned_skill_ids(chara_info)};
  // Narrowed to the group, so that learning an unrelated skill does not make the snapshot differ.
  std::erase_if(snapshot.owned, [&](i64 id) { return table.group_of(id) != group; });
  for (const SkillHint& hint : skill_hints_of(chara_info)) {
    if (hint.group_id == group) snapshot.tips.emplace(hint.rarity, hint.level);
  }
  return snapshot;
}

void refused_skill_lift(CareerPurchases& career, const SkillTable& table,
                        const DynValue& chara_info) {
  CareerHints hints = career_hints_of(chara_info);
  // Same hints and learned skills as at the last check, so the snapshots are not compared again.
  if (career.hint_cache == hints) return;

  std::vector<std::string> lifted;
  std::erase_if(career.refused_skills, [&](const auto& refusal) {
    const auto& [id, when_refused] = refusal;
    // Both parts are needed. A refusal noted with a hint of rarity 1 and level 2 is lifted once
    // that level is 3, but not when the group has lost its hints altogether.
    const bool changed =
        is_hinted(table, id, hints) && skill_hint_snapshot(table, id, chara_info) != when_refused;
    if (changed) lifted.push_back(skill_name_or_id(table, id));
    return changed;
  });
  // Moved only after the loop, which still reads `hints`.
  career.hint_cache = std::move(hints);

  if (lifted.empty()) return;
  std::ranges::sort(lifted);
  kLog.info(
      "[SkillBuyer] {} refused skill(s) are on offer again now the career has hinted them: {}",
      lifted.size(), join(lifted, ", "));
}

void PurchaseMemory::begin_turn(i64 turn) {
  // A second pass in the same turn keeps its failures. With no turn remembered yet, the two count
  // as different.
  if (last_turn != turn) career.failed_this_turn.clear();
  last_turn = turn;
}

SkillIds PurchaseMemory::held_back() const {
  SkillIds ids = career.failed_this_turn;
  for (const auto& [id, snapshot] : career.refused_skills) ids.insert(id);
  return ids;
}

void PurchaseMemory::end_without_plan(DynValue outcome) {
  // Cleared so that the plan of an earlier pass is not shown beside this outcome.
  last_plan.clear();
  last_sent.clear();
  last_outcome = std::move(outcome);
}

}  // namespace velmor::roster
