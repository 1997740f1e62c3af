/*
 * Ranks the candidates by comparing tuples built from each one's members.
 */
#include "roster/skill_purchase/pink_candidates.h"

#include <algorithm>
#include <tuple>

namespace velmor::roster {

void sort_pink_candidates(std::vector<PinkCandidate>& candidates) {
  std::ranges::stable_sort(candidates, {}, [](const PinkCandidate& candidate) {
    // Everything sorts ascending: false comes before true, and a gain of 300 becomes -300, ahead
    // of -200.
    return std::tuple(!candidate.conditions_met, -candidate.gain, candidate.cost,
                      candidate.evolved_skill_id);
  });
}

}  // namespace velmor::roster
