// The stop rule that fired during a career, as the runner's status reports it.
#pragma once

#include <optional>
#include <string>

#include "career/stop_rules/stop_rule.h"

namespace velmor::career {

struct StopRuleHit {
  StopRule::Then then;
  std::string reason;
  i64 turn = 0;
};

// Nothing when none fired, or when its record is malformed.
std::optional<StopRuleHit> stop_rule_read(const DynValue& status);
std::string stop_notice_text(const StopRuleHit& hit);

}  // namespace velmor::career
