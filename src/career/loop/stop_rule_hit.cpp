/*
 * Translates the status's "stop_rule" record into a typed hit and words the notice for it; a
 * "then" word outside the table counts as no hit.
 */
#include "career/loop/stop_rule_hit.h"

#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {

std::optional<StopRuleHit> stop_rule_read(const DynValue& status) {
  constexpr std::pair<std::string_view, StopRule::Then> kWords[] = {
      {"now", StopRule::Then::Now},
      {"after_career", StopRule::Then::AfterCareer},
      {"discard", StopRule::Then::Discard}};
  const DynValue& rule = status["stop_rule"];
  for (const auto& [word, then] : kWords) {
    if (rule["then"].text() != word) continue;
    // A turn that cannot be read as a whole number becomes 0, and the hit still counts.
    return StopRuleHit{then, rule["reason"].text(),
                       json_value_as_int_loop(rule["turn"]).value_or(0)};
  }
  return std::nullopt;
}

std::string stop_notice_text(const StopRuleHit& hit) {
  if (hit.then == StopRule::Then::AfterCareer) {
    return fmt::format("Stopped after the career: {} (your stop rule)", hit.reason);
  }
  return fmt::format("Stopped at turn {}: {} (your stop rule)", hit.turn, hit.reason);
}

}  // namespace velmor::career
