// The second opinion of a character profile in hint mode: what it would have trained. It never
// changes the decision.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "career/rules/turn_candidates.h"

namespace velmor::career {

using ScorerForPreset = std::function<TrainingScorer(const DynValue& preset)>;

// Scores the candidates again under the overrides of the preset's "_character_profile_hint", and
// answers how the two picks compare. Nothing without a hint, or when the overrides can't be used.
std::optional<DynValue> profile_hint_rule(const DynValue& preset,
                                          const std::vector<TurnCandidate>& candidates,
                                          const ScorerForPreset& scorer_for);

}  // namespace velmor::career
