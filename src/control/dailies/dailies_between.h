// The dailies at a career boundary, and after a banked Independent Training session: what the
// user turned on and is due runs on the dailies thread, with a waiting "Run event now" press, and
// the caller waits for it, at most two hours, before it goes on. Every outcome is logged; the
// caller is never failed.
#pragma once

#include <functional>
#include <string_view>

#include "control/dailies/dailies_control.h"

namespace velmor::control {

struct BetweenCareersHost {
  std::function<bool()> stop_requested;
  // Other work holds the game session.
  std::function<bool()> busy;
  // A game that is played without waits holds no chore back after the reset.
  std::function<bool()> no_hold;
  // The between-careers dailies start: the direct start's reply ({success, detail?}), or the
  // Error of a start that cannot be asked.
  std::function<DynValue(const DynValue& body)> dailies_start;
  std::function<void(std::string_view message, std::string_view level)> log;
};

// `label` names what the dailies follow: "a finished career", "a banked Independent Training
// session".
void dailies_between_careers(DailiesControl& dailies, const BetweenCareersHost& host,
                             std::string_view label);

}  // namespace velmor::control
