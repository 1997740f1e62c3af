/*
 * Splits the time of a skill purchase into list building, choosing, game requests, pauses and
 * reload, and warns when it was slow. The purchase frame fills a SkillBuyTiming lap by lap and
 * hands it over at the end, while the reload is also judged by a check of its own.
 */
#include "career/purchases/purchase_timing.h"

#include <algorithm>

#include "career/runner/runner_log.h"
#include "core/ranges.h"
#include "core/text/text.h"

namespace velmor::career {
namespace {

constexpr double kSlowSeconds = 3;

// Turn 0 stands for a turn that could not be read.
std::string turn_text(i64 turn) { return turn != 0 ? std::to_string(turn) : "?"; }

// "gain_skills x2 3.1s, load_career x1 0.4s", in the order of the first calls.
std::string requests_text(const std::vector<ApiCallTiming>& calls) {
  if (calls.empty()) return "none";
  std::vector<std::string_view> operations;
  for (const ApiCallTiming& call : calls) push_unique(operations, call.operation);

  std::vector<std::string> groups;
  for (const std::string_view operation : operations) {
    int count = 0;
    double seconds = 0;
    for (const ApiCallTiming& call : calls) {
      if (call.operation != operation) continue;
      ++count;
      seconds += call.seconds;
    }
    groups.push_back(fmt::format("{} x{} {:.1f}s", operation, count, seconds));
  }
  return join(groups, ", ") + " ; each includes its pacing delay";
}

}  // namespace

void skill_buy_slow_log(std::string_view label, i64 turn, const SkillBuyTiming& timing) {
  // The reload is left out of this test, though the message counts it: 1 s of list, 1.5 s of
  // buying and 4 s of reload log nothing here, but slow_reload_log warns of the 4 s.
  if (timing.skill_list_secs + timing.buy_secs < kSlowSeconds) return;
  double game_secs = 0;
  for (const ApiCallTiming& call : timing.game_requests) game_secs += call.seconds;
  // Buying 5.0 s with 3.5 s of requests and 1.0 s of pauses leaves 0.5 s of choosing. The parts
  // are measured separately, so the rest is kept from going below zero.
  const double choosing_secs = std::max(timing.buy_secs - game_secs - timing.pause_secs, 0.0);
  kRunnerLog.warn(
      "[SLOW] {} took {:.1f}s (turn {}) - skill list {:.1f}s, choosing {:.1f}s, game requests "
      "{:.1f}s ({}), pauses {:.1f}s, state reload {:.1f}s",
      label, timing.skill_list_secs + timing.buy_secs + timing.reload_secs, turn_text(turn),
      timing.skill_list_secs, choosing_secs, game_secs, requests_text(timing.game_requests),
      timing.pause_secs, timing.reload_secs);
}

void slow_reload_log(i64 turn, double seconds) {
  if (seconds < kSlowSeconds) return;
  kRunnerLog.warn(
      "[SLOW] post-purchase state reload took {:.1f}s (turn {}) - this is bot work, not pacing",
      seconds, turn_text(turn));
}

}  // namespace velmor::career
