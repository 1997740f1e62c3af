// The two general scorers of a training option. The raw one (engine "v2") steers each stat toward
// its target with the preset's weights. The rank one (engine "eclipse") values an option by the
// rank points that it earns, with weights that were tuned over many careers.
#pragma once

#include "career/scoring/option_terms.h"
#include "career/scoring/training_candidate.h"

namespace velmor::career {

// The tuned weights that turn rank points into a score.
inline constexpr double kRankPointScale = 2.4 / 3.200833333333333;
inline constexpr double kRankPointsPerSkillPoint = 1.32;
inline constexpr double kRankPointsPerHint = 18.7;

using ModeScorer = TrainingCandidate (*)(const OptionTerms&, const TurnInputs&);

TrainingCandidate raw_option_score(const OptionTerms& terms, const TurnInputs& inputs);

// Takes inputs that have been through `rank_param_overlay`.
TrainingCandidate rank_mode_score(const OptionTerms& terms, const TurnInputs& inputs);

// The inputs with the tuned weights in place of the preset's.
TurnInputs rank_param_overlay(TurnInputs inputs);

// The scorer's record; early in the career, one that counts nothing but bonds.
TrainingCandidate base_option_score(const OptionTerms& terms, const TurnInputs& inputs,
                                    ModeScorer scorer);

// The base score with the verdict of the failure gate, discounted by the risk in fail mode "ev".
TrainingCandidate score_training_option(const DynValue& command, const TurnInputs& inputs,
                                        ModeScorer scorer);

}  // namespace velmor::career
