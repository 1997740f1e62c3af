// A small skill table that has one of everything, and a trainee to go with it.
#pragma once

#include "roster/skills/skill_data.h"
#include "roster/skills/skill_entry.h"
#include "support/support.h"

namespace velmor::roster::sample {

// Group 20001: two white grades, a harmful one and a gold.
inline constexpr i64 kLane = 200012;        // "Fast Lane ○", 100 SP, worth 100
inline constexpr i64 kLaneDouble = 200011;  // "Fast Lane ◎", 120 SP, worth 150
inline constexpr i64 kLaneGold = 200014;    // "Express Lane", 200 SP, worth 600
// Groups of one white skill each.
inline constexpr i64 kSurge = 200022;      // "Surge", 180 SP, worth 360
inline constexpr i64 kBreakaway = 200032;  // "Breakaway", front and mile, 100 SP, worth 200
inline constexpr i64 kLurk = 200042;       // "Lurk", end, 100 SP, worth 300
inline constexpr i64 kGlare = 200052;      // "Glare", a debuff, 50 SP, worth 100
inline constexpr i64 kPoise = 200062;      // "Poise", her own, 150 SP, worth 240
inline constexpr i64 kResolve = 200072;    // "Resolve", her own from potential 4
inline constexpr i64 kHeirloom = 900011;   // "Heirloom", from a parent

inline constexpr i64 kCard = 100101;

SkillDocuments documents();
SharedSkillData skills();

// On turn 30 at potential 3, with a rarity-1 hint of level 0 for each skill in `hinted`.
DynValue trainee(i64 points, const std::vector<i64>& hinted = {});
void add_hint(DynValue& trainee, i64 skill_id, i64 rarity, i64 level);
void learn(DynValue& trainee, i64 skill_id);
DynValue reply_with(DynValue trainee);

std::vector<i64> ids_of(const SkillEntries& entries);

}  // namespace velmor::roster::sample
