// "Best by score": the strongest pair the account has, by the keep scores of both veterans and
// the pair's affinity, tested against the start rules best first. A minimum affinity can refuse
// weak pairs.
#pragma once

#include "roster/succession/pick_records.h"

namespace velmor::roster {

// Only the strongest this many veterans are paired.
inline constexpr size_t kStrongestCandidates = 60;

SuccessionPick own_pair_search(const std::vector<VeteranCard>& allowed,
                               const std::optional<DynArray>& records,
                               const SuccessionPickInput& input, const PickChecks& checks);

// The best partner of the fixed veteran, who stands first in the pair.
FixedPick fixed_best_partner(i64 fixed_id, i64 fixed_card_id,
                             const std::vector<VeteranCard>& allowed,
                             const std::optional<DynArray>& records,
                             const SuccessionPickInput& input, const PickChecks& checks);

// Four times both keep scores, and the affinity points held to 0 through 200.
i64 pair_strength_score(i64 keep_first, i64 keep_second, std::optional<i64> points);

}  // namespace velmor::roster
