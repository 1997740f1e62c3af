// The "Logic Based" rule chain: it scores the turn's trainings, then asks its rules in order.
#pragma once

#include <optional>

#include "career/decision/strategy_ask.h"
#include "career/rules/rule_context.h"

namespace velmor::career {

// One of the offers. The scores, the candidates and the reason are left in the ask's inputs.
// `preset` is the ask's own, or a copy that the scenario has adjusted for this turn.
std::optional<DynValue> logic_based_rules(const StrategyAsk& ask, const DynValue& preset,
                                          const TurnOffers& offers, DecisionLog& log);

}  // namespace velmor::career
