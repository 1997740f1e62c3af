// The rules by which the user ends a career early, ends the run after it, or throws it away: the
// entries of the run settings' "stop_when".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "career/stop_rules/stop_view.h"

namespace velmor::career {

struct StopRule {
  enum class Then { Now, AfterCareer, Discard };
  enum class On { Stat, Aptitude, Condition, Skill, Hint };

  struct Target {
    std::string key = {};  // a stat, an aptitude or a group of them, or a skill's name
    i64 id = 0;            // a condition or a skill
    std::string display_name;
  };

  i64 index = 0;  // its place in "stop_when"
  Then then = Then::Now;
  On on = On::Stat;
  Target target;
  bool negated = false;  // "below" or "lacks"
  i64 value = 0;         // the threshold, the grade or the hint level
  i64 from_turn = 0;
  // With one, a discard rule says what the trainee must have by that turn to be kept.
  std::optional<i64> check_turn;
};

// Nothing for an entry that is malformed or makes no sense.
std::optional<StopRule> stop_rule_parse(i64 index, const DynValue& entry);
std::vector<StopRule> stop_rules_read(const DynValue& settings);

bool stop_rule_matches(const StopRule& rule, const StopView& view);

// "Speed 1,200 or more", or when negated "Speed below 1,200".
std::string stop_rule_describe(const StopRule& rule, bool negated);

// "Discarded at turn <turn>: <reason> (your discard rule)"
std::string discard_reason_text(i64 turn, std::string_view reason);

}  // namespace velmor::career
