// What the rules remember of their earlier decisions in a career.
#pragma once

#include <optional>
#include <vector>

#include "career/state/stats.h"

namespace velmor::career {

struct RuleHistory {
  std::optional<i64> last_rule_outing;  // the turn of the last outing that a rule chose
  std::vector<Stat> over_buffer_stats;  // stats that have had their over-buffer allowance
};

// The strategy is asked several times in a turn, and only its last answer is played. So every ask
// starts from the history as the turn found it, and only the last one leaves its mark.
class RuleMemory {
 public:
  RuleHistory& begin_ask(i64 turn) {
    if (turn != turn_) at_turn_start_ = latest_;
    turn_ = turn;
    latest_ = at_turn_start_;
    return latest_;
  }

 private:
  std::optional<i64> turn_;
  RuleHistory at_turn_start_;
  RuleHistory latest_;
};

}  // namespace velmor::career
