// The "[LOOP]" line that the log shows for the parents of one Pool loop career.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "roster/succession/pick_records.h"

namespace velmor::roster {

// "[LOOP] Pool loop - Alpha (card 100101): parents #12 (card 100201) + #9 (card 100301) - why."
// A veteran's card comes from `veterans`, 0 for one that is not there.
std::string pool_loop_pick_line(std::string_view trainee_name, i64 card_id,
                                const SuccessionPick& pick,
                                const std::vector<VeteranCard>& veterans);

}  // namespace velmor::roster
