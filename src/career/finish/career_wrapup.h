// Closing a career for the dashboard and the run files, however it ended.
#pragma once

namespace velmor::career {

struct CareerRunner;

// Runs once after every career: applies the rules that waited for its end, notes its times, hands
// its log to the paperwork, and last of all turns "running" off. Failures are only logged.
void career_wrapup(CareerRunner& runner);

}  // namespace velmor::career
