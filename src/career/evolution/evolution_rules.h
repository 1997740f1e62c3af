// The typed form of the evolution catalogue: each condition as a rule that can be evaluated
// against a career, and the indexes by card, by evolved skill and by skill kind.
#pragma once

#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::career {

// A member of 0 (an empty list for grades) does not filter.
struct RaceFilter {
  std::vector<i64> grades;
  i64 meters = 0, distance = 0, ground = 0, track = 0, style = 0, year = 0;
  bool operator==(const RaceFilter&) const = default;
};

namespace rule {
struct Stat {
  i64 stat = 0;
  i64 n = 0;
  bool operator==(const Stat&) const = default;
};
struct Fans {
  i64 n = 0;
  bool operator==(const Fans&) const = default;
};
struct SkillCount {
  u32 kind_mask = 0;
  i64 n = 0;
  bool operator==(const SkillCount&) const = default;
};
struct OwnSkill {
  std::vector<i64> skill_ids;
  bool operator==(const OwnSkill&) const = default;
};
struct EndWithEffect {
  i64 effect_id = 0;
  bool operator==(const EndWithEffect&) const = default;
};
struct WinCount {
  RaceFilter filter;
  i64 n = 0;
  bool operator==(const WinCount&) const = default;
};
struct PlaceCount {
  RaceFilter filter;
  i64 n = 0, top = 0, exact = 0;
  bool operator==(const PlaceCount&) const = default;
};
enum class RaceMode : i64 { win = 0, run = 1, place = 2 };
struct RaceList {
  std::vector<std::vector<i64>> races;  // race ids per named race
  i64 year = 0;
  RaceMode mode = RaceMode::win;
  i64 top = 0;
  bool operator==(const RaceList&) const = default;
};
struct WinStreak {
  std::vector<std::vector<i64>> races;
  i64 years = 0;
  bool operator==(const WinStreak&) const = default;
};
struct Other {
  bool operator==(const Other&) const = default;
};
}  // namespace rule

using ConditionRule =
    std::variant<rule::Stat, rule::Fans, rule::SkillCount, rule::OwnSkill, rule::EndWithEffect,
                 rule::WinCount, rule::PlaceCount, rule::RaceList, rule::WinStreak, rule::Other>;

struct EvolutionCondition {
  ConditionRule rule;
  std::string type_text;
  i64 evolution = 0, num = 0, sub_num = 0;
  bool career_tally = false;  // counted over the career rather than judged on the state
};

struct EvolutionEntry {
  std::vector<std::vector<i64>> condition_groups;
  std::string name;
  i64 evolved_skill_id = 0, card_id = 0, rank = 0, base_skill_id = 0;
};

struct EvolutionRules {
  std::vector<EvolutionEntry> evolutions;
  std::unordered_map<i64, EvolutionCondition> conditions;
  std::unordered_map<i64, std::vector<std::size_t>> evolutions_by_card;  // by rank, then skill
  std::unordered_map<i64, std::size_t> evolution_by_skill;
  std::unordered_map<i64, u32> skill_kind_masks;
};

// The bit of a skill kind key ("velocity", "style:2", ...) in a kind mask; -1 for no kind.
int skill_kind_bit(std::string_view key);

// The catalogue's document in its typed form; the text that says why not.
struct EvolutionRulesResult {
  EvolutionRules rules;
  std::string error;  // empty when it read
};
EvolutionRulesResult evolution_rules_read(const DynValue& document);

}  // namespace velmor::career
