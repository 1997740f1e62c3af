// The rewards an event announces, applied to a copy of the career data the way the game would
// apply them, so that each option's outcome can be valued before it is chosen.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engines/brain/brain.h"
#include "engines/brain/reply_reads.h"

namespace velmor::engines {
namespace {

constexpr i64 kDefaultStatCap = 1200;
// Gains above this line count at half rate.
constexpr i64 kHalfRateLine = 1200;
constexpr i64 kDefaultMaxVital = 100;
constexpr i64 kDefaultMotivation = 3;
constexpr i64 kDefaultPerformanceCap = 9999;
constexpr i64 kBondMax = 100;
constexpr i64 kHintLevelMax = 5;

std::optional<std::string_view> stat_key(i64 kind) {
  switch (kind) {
    case 1: return "speed";
    case 2: return "stamina";
    case 3: return "power";
    case 4: return "guts";
    case 5: return "wiz";
    default: return std::nullopt;
  }
}

std::optional<std::string_view> performance_key(i64 kind) {
  switch (kind) {
    case 1: return "dance";
    case 2: return "passion";
    case 3: return "vocal";
    case 4: return "visual";
    case 5: return "mental";
    default: return std::nullopt;
  }
}

i64 member_int(const DynValue& object, std::string_view key) {
  return reply_int_or(object[key], 0);
}
// A stored 0 takes the default too.
i64 member_or(const DynValue& object, std::string_view key, i64 fallback) {
  const i64 value = member_int(object, key);
  return value == 0 ? fallback : value;
}

std::string max_key(std::string_view key) { return std::string("max_").append(key); }

// Returns false for a kind it doesn't know and then leaves the trainee untouched.
bool stat_gain_apply(DynValue& chara, i64 kind, i64 amount) {
  if (const auto key = stat_key(kind)) {
    const i64 current = member_int(chara, *key);
    const i64 cap = member_or(chara, max_key(*key), kDefaultStatCap);
    i64 next = 0;
    if (amount <= 0) {
      // Losses apply at full rate on both sides of the half-rate line and stop at 0.
      next = std::max(current + amount, i64{0});
    } else {
      // The part of the gain that fits below 1200 counts in full and the rest is halved, rounding
      // down: 1190 plus 25 gives 10 in full and 7 from the other 15, so 1207 before the cap.
      const i64 full = std::max(std::min(kHalfRateLine - current, amount), i64{0});
      next = current + full + (amount - full) / 2;
      // The outer max keeps a gain from lowering a stat that already stands above its cap.
      next = std::max(std::min(next, cap), current);
    }
    chara.set(*key, next);
    return true;
  }
  switch (kind) {
    case 10: {
      const i64 cap = member_or(chara, "max_vital", kDefaultMaxVital);
      chara.set("vital", std::max(std::min(member_int(chara, "vital") + amount, cap), i64{0}));
      return true;
    }
    case 11:
      // Only the ceiling moves; the current vital stays as it was. A missing ceiling is first
      // taken as 100, so a gain of 4 stores 104.
      chara.set("max_vital", member_or(chara, "max_vital", kDefaultMaxVital) + amount);
      return true;
    case 20:
      // A missing motivation counts as 3, so a gain of 1 stores 4.
      chara.set(
          "motivation",
          std::clamp(member_or(chara, "motivation", kDefaultMotivation) + amount, i64{1}, i64{5}));
      return true;
    case 30:
      chara.set("skill_point", std::max(member_int(chara, "skill_point") + amount, i64{0}));
      return true;
    default: return false;
  }
}

// The partner standing behind a character: a deck card (1..6), or with `wide` a scenario partner.
std::optional<i64> bond_partner_find(const DynValue& career, i64 chara_id, bool wide) {
  for (const DynValue& entry : reply_at(career, "/live_data_set/evaluation_info_array").items()) {
    if (!entry.is_object() || reply_int_or(entry["chara_id"], 0) != chara_id) continue;
    const i64 target = reply_int_or(entry["target_id"], 0);
    // A matching character with a target outside these ranges doesn't end the search, since a
    // later entry for the same character may still qualify.
    if ((target >= 1 && target <= 6) || (wide && target >= 101 && target <= 999)) return target;
  }
  return std::nullopt;
}

// The result points into the trainee's own array, so it must be used before that array is changed.
DynValue* bond_entry_find(DynValue& chara, i64 target_id) {
  DynValue* bonds = chara.find("evaluation_info_array");
  if (bonds == nullptr || !bonds->is_array()) return nullptr;
  for (DynValue& entry : *bonds->as_array()) {
    if (entry.is_object() && reply_int_or(entry["target_id"], 0) == target_id) return &entry;
  }
  return nullptr;
}

// A member that isn't an array is replaced by an empty one, so callers can search it and append at
// once; whatever it held before is dropped.
DynArray& member_as_array(DynValue& object, std::string_view key) {
  DynValue& member = object.slot(key);
  if (!member.is_array()) member = DynValue(DynArray{});
  return *member.as_array();
}

// Two lookups are needed because reward lines name a character while the trainee's bonds are keyed
// by target: the live data turns the character into a target, and the target then finds the bond.
// Null means that either step failed.
DynValue* bond_of_partner(DynValue& career, DynValue& chara, i64 chara_id, bool wide) {
  const auto partner = bond_partner_find(career, chara_id, wide);
  return partner ? bond_entry_find(chara, *partner) : nullptr;
}

bool performance_apply(DynValue& career, i64 kind, i64 amount) {
  const auto key = performance_key(kind);
  DynValue* live = career.find("live_data_set");
  DynValue* performance = live && live->is_object() ? live->find("live_performance_info") : nullptr;
  // All checks come before the write, so a failed line leaves the career unchanged.
  if (!key || performance == nullptr || !performance->is_object()) return false;
  const i64 cap = member_or(*performance, max_key(*key), kDefaultPerformanceCap);
  performance->set(*key, std::min(member_int(*performance, *key) + amount, cap));
  return true;
}

// The number is passed on as a stat kind, so the enumerators must keep the numbering that stat_key
// uses.
i64 trained_kind(TrainedStat trained) { return static_cast<i64>(trained); }

}  // namespace

// Two command ids lead to each stat; a missing or other id gives None, which makes the lines that
// depend on the trained stat fail.
TrainedStat trained_stat_of(std::optional<i64> command_id) {
  if (!command_id) return TrainedStat::None;
  switch (*command_id) {
    case 101:
    case 601: return TrainedStat::Speed;
    case 105:
    case 602: return TrainedStat::Stamina;
    case 102:
    case 603: return TrainedStat::Power;
    case 103:
    case 604: return TrainedStat::Guts;
    case 106:
    case 605: return TrainedStat::Wiz;
    default: return TrainedStat::None;
  }
}

// Changes the career in place and returns whether the line was understood. True doesn't promise a
// change: some displays are accepted without effect, and some bond lines are accepted even when
// the partner isn't found.
bool reward_line_apply(DynValue& career, const DynValue& line, const SkillMeta& skill_meta,
                       TrainedStat trained) {
  const i64 display = reply_int_or(line["display_id"], 0);
  const i64 e0 = reply_int_or(line["effect_value_0"], 0);
  const i64 e1 = reply_int_or(line["effect_value_1"], 0);
  // Handled before the trainee is looked up because it writes to the live data, so it works
  // without chara_info.
  if (display == 23) return performance_apply(career, e0, e1);
  DynValue* chara = career.is_object() ? career.find("chara_info") : nullptr;
  if (chara == nullptr || !chara->is_object()) return false;

  switch (display) {
    case 1: return stat_gain_apply(*chara, e0, e1);
    case 2: return stat_gain_apply(*chara, e0, -e1);
    // The negated amount takes the loss branch for a positive value: no halving above 1200, and a
    // floor of 0.
    case 4: {
      DynValue* bond = bond_of_partner(career, *chara, e0, true);
      if (bond == nullptr) return false;
      bond->set("evaluation", std::min(member_int(*bond, "evaluation") + e1, kBondMax));
      return true;
    }
    case 5:
      // Unlike display 4, this one seeks deck cards only and still counts as applied when there is
      // no bond to raise.
      if (DynValue* bond = bond_of_partner(career, *chara, e0, false)) {
        bond->set("evaluation", std::min(member_int(*bond, "evaluation") + e1, kBondMax));
      }
      return true;
    case 35:
      if (DynValue* bond = bond_of_partner(career, *chara, e0, true)) {
        // A loss whatever the sign the game gives it.
        bond->set("evaluation", std::max(member_int(*bond, "evaluation") - std::abs(e1), i64{0}));
      }
      return true;
    case 11:
      if (DynValue* bond = bond_of_partner(career, *chara, e0, false)) bond->set("is_outing", 1);
      return true;
    case 6: {
      const auto skill = skill_meta.find(e0);
      if (skill == skill_meta.end()) return false;
      // Hints are stored by group and rarity, not by skill id, so two skills sharing both raise
      // the same entry.
      const auto [group, rarity] = skill->second;
      DynArray& tips = member_as_array(*chara, "skill_tips_array");
      for (DynValue& tip : tips) {
        if (member_int(tip, "group_id") == group && member_int(tip, "rarity") == rarity) {
          // The level stops at 5: a hint at level 4 raised by 3 becomes 5.
          tip.set("level", std::min(member_int(tip, "level") + e1, kHintLevelMax));
          return true;
        }
      }
      tips.push_back(DynValue(DynObject{
          {"group_id", group}, {"rarity", rarity}, {"level", std::min(e1, kHintLevelMax)}}));
      return true;
    }
    case 7: {
      DynArray& skills = member_as_array(*chara, "skill_array");
      const bool owned = std::any_of(skills.begin(), skills.end(), [&](const DynValue& s) {
        return s.is_object() && reply_int_or(s["skill_id"], 0) == e0;
      });
      // A new skill enters at level 1; one already owned keeps its level.
      if (!owned) skills.push_back(DynValue(DynObject{{"skill_id", e0}, {"level", 1}}));
      return true;
    }
    case 9:
    case 37: {
      DynArray& conditions = member_as_array(*chara, "chara_effect_id_array");
      const bool present = std::any_of(conditions.begin(), conditions.end(),
                                       [&](const DynValue& c) { return c.as_int() == e0; });
      // A condition is listed once, so repeating the line changes nothing.
      if (!present) conditions.push_back(DynValue(e0));
      return true;
    }
    case 19:
      // The line names no stat: its first value is the amount, and the stat comes from the
      // training just done.
      return trained != TrainedStat::None && stat_gain_apply(*chara, trained_kind(trained), e0);
    case 20:
      return trained != TrainedStat::None && stat_gain_apply(*chara, trained_kind(trained), -e0);
    // These are known lines with no effect on the copied data; true tells them apart from unknown
    // displays.
    case 8:
    case 12:
    case 16:
    case 21:
    case 22: return true;
    default: return false;
  }
}

}  // namespace velmor::engines
