// The dailies at a career boundary: those that are due run on the dailies thread, and the loop
// waits for them, at most two hours, before the next career starts.
#pragma once

#include <functional>
#include <string_view>

#include "control/dailies/dailies_control.h"

namespace velmor::control {

struct BetweenCareersHost {
  std::function<bool()> stop_requested;
  // A game that is played without waits holds no chore back after the reset.
  std::function<bool()> no_hold;
  std::function<void(std::string_view message, std::string_view level)> log;
};

void dailies_between_careers(DailiesControl& dailies, const BetweenCareersHost& host,
                             std::string_view occasion);

}  // namespace velmor::control
