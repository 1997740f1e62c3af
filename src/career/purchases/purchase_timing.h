// Where the time of a slow skill purchase went, so that the log tells our own work from pacing.
#pragma once

#include <string_view>
#include <vector>

#include "career/runner/timed_career_api.h"

namespace velmor::career {

struct SkillBuyTiming {
  std::vector<ApiCallTiming> game_requests;
  double skill_list_secs = 0;
  double buy_secs = 0;  // with the game requests and the pauses
  double pause_secs = 0;
  double reload_secs = 0;
};

// These warn only of what took three seconds or more.
void skill_buy_slow_log(std::string_view label, i64 turn, const SkillBuyTiming& timing);
void slow_reload_log(i64 turn, double seconds);

}  // namespace velmor::career
