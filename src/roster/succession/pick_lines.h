// The log lines of the parents a loop chose: "[LOOP]" for a pick by mode, "[PARENTS]" for the
// latest-veterans rule of a start. The callers write them.
#pragma once

#include "roster/succession/latest_pair_search.h"

namespace velmor::roster {

// "[LOOP] Latest two veterans - Alpha (card 100101): parents #12 (card 100201) + ... ."
std::string loop_pick_line(std::string_view trainee_name, const SuccessionPickInput& input,
                           const SuccessionPick& pick);

struct LatestRuleStart {
  std::string_view name;  // the trainee's
  i64 card_id = 0;
  i64 setup_parent_1 = 0;
  i64 setup_parent_2 = 0;
  bool borrowed_dropped = false;
};

// `veterans` is null when the account's list could not be read, `pair` when none passed.
std::string latest_veterans_rule(const LatestRuleStart& start,
                                 const std::vector<VeteranCard>* veterans,
                                 const std::optional<LatestPair>& pair);

}  // namespace velmor::roster
