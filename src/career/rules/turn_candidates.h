// The trainings of a turn, each scored once for all the rules.
#pragma once

#include <vector>

#include "career/scoring/training_candidate.h"
#include "career/scoring/training_scorer.h"

namespace velmor::career {

struct TurnCandidate : TrainingCandidate {
  DynValue command;
};

// One for each training, in their order. A training that starts a URA duel gets the duel bonus.
std::vector<TurnCandidate> turn_candidates_build(const TrainingScorer& scorer,
                                                 const DynArray& trainings, const DynValue& data,
                                                 const DynValue& rules);

// In the senior year, favours the stat that is already highest, when the rules ask for that.
void senior_stat_nudge(std::vector<TurnCandidate>& candidates, const TurnInputs& inputs,
                       const DynValue& rules);

// The first of those with the highest score; nullptr when there is none.
const TurnCandidate* best_candidate(const std::vector<TurnCandidate>& candidates);
// Likewise, among those that pass the failure gate.
const TurnCandidate* best_safe_candidate(const std::vector<TurnCandidate>& candidates);

// The two forms in which the turn's record keeps the candidates.
DynValue scores_by_facility(const std::vector<TurnCandidate>& candidates);
DynValue candidate_summary_list(const std::vector<TurnCandidate>& candidates);

}  // namespace velmor::career
