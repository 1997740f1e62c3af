// A career of the practice game in which the runner does one part of each turn, and the practice
// game's own player the rest.
#pragma once

#include <functional>

#include "career/support/runner_fixture.h"

namespace velmor::career {

class PracticeCareerTest : public RunnerTest {
 protected:
  // Calls `act` with the state at the start of each turn. Any refused request fails the test.
  void play(ScenarioKind scenario, const std::function<void(DynValue& state)>& act);
};

}  // namespace velmor::career
