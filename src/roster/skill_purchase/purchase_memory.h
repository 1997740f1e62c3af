// What a skill buyer remembers from one purchase to the next.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "roster/skills/skill_entry.h"
#include "roster/skills/skill_table.h"

namespace velmor::roster {

// The hints on a skill's group, as rarity and level, and the group's skills that the trainee owns.
struct SkillHintSnapshot {
  std::set<std::pair<i64, i64>> tips;
  SkillIds owned;

  bool operator==(const SkillHintSnapshot&) const = default;
};

// Nothing when the trainee's lists are malformed.
std::optional<SkillHintSnapshot> skill_hint_snapshot(const SkillTable& table, i64 skill_id,
                                                     const DynValue& chara_info);

// All hints, as group, rarity and level, and all learned skills.
struct CareerHints {
  std::set<std::array<i64, 3>> tips;
  SkillIds learned;

  bool operator==(const CareerHints&) const = default;
};

// What lasts for one career.
struct CareerPurchases {
  SkillIds bought_skills;
  // What the game refused, with the hints of that moment. It is not asked for until they change.
  std::map<i64, std::optional<SkillHintSnapshot>> refused_skills;
  // The refusals that a lack of points does not explain.
  SkillIds refused_for_real;
  std::optional<CareerHints> hint_cache;
  // Held back until the next turn.
  SkillIds failed_this_turn;
  // After the purchase at the career's end.
  std::optional<i64> last_skill_points;
  // One record for each request of the last purchase.
  DynArray attempts;
  // A request failed in a way that may have changed the career.
  bool state_reread = false;
};

// Forgets each refusal of a hinted skill whose hints have changed since.
void refused_skill_lift(CareerPurchases& career, const SkillTable& table,
                        const DynValue& chara_info);

struct PurchaseMemory {
  CareerPurchases career;

  // The last pass, for the dashboard and the report at the career's end.
  std::optional<i64> last_turn;
  DynValue last_chara_info;
  SkillEntries last_candidates;
  SkillEntries last_plan;
  SkillEntries last_sent;
  DynValue last_outcome = DynObject();

  void begin_turn(i64 turn);
  // What the skill choice must not offer now.
  SkillIds held_back() const;
  void end_without_plan(DynValue outcome);
};

}  // namespace velmor::roster
