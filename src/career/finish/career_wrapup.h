// What follows every career on the runner's thread, however it ended.
#pragma once

namespace velmor::career {

struct CareerRunner;

// Writes the run's times and history entry, hands the log to the paperwork and clears "running".
void career_wrapup(CareerRunner& runner);

}  // namespace velmor::career
