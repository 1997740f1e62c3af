// Letting the next career follow a Setup that the user changed during the last one.
#pragma once

#include <vector>

#include "career/loop/career_loop.h"

namespace velmor::career {

struct AdoptedSetup {
  std::vector<std::string_view> changes;  // of "trainee", "deck", "friend" and "parents"
  std::string trainee_label;
  i64 card_id = 0;
};

// Nothing when the Setup is as it was, or when no career could start with it, which is logged.
std::optional<AdoptedSetup> setup_follow(CareerLoop& loop);

// Says so in the log, once the request holds the trainee who really comes next.
void setup_follow_report(const AdoptedSetup& adopted, const RunCareerRequest& request);

}  // namespace velmor::career
