/*
 * Draws a random event from a pool, weighted by the last three digits of its story id, and lists
 * the trainee events that can still be told. What has already happened comes in as bit masks that
 * the caller keeps; nothing here updates them.
 */
#include "engines/simulator/event_picks.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velmor::engines {
namespace {

// Kinds of random events by the end of their story id, and how often each comes up.
constexpr std::array<std::pair<i64, double>, 20> kKindWeights{{
    {500, 1.4832}, {506, 1.5259}, {507, 0.6078}, {510, 1.6178}, {511, 1.4481},
    {513, 0.7824}, {514, 0.7904}, {515, 0.8293}, {516, 0.8113}, {517, 0.3962},
    {518, 0.446},  {519, 0.4178}, {520, 1.3859}, {523, 0.5649}, {524, 1.0471},
    {525, 0.8341}, {526, 1.1578}, {800, 1.1882}, {801, 1.3825}, {802, 1.2834},
}};

// These kinds only come after the debut year.
constexpr std::array<i64, 5> kAfterFirstYear{507, 517, 518, 519, 523};
constexpr i64 kFirstYearTurns = 12;
constexpr std::size_t kMaskBits = 64;

// Turn 12 still holds these kinds back; turn 13 is the first to allow them.
bool waits_for_debut(i64 story_id, i64 turn) {
  return turn <= kFirstYearTurns &&
         std::ranges::find(kAfterFirstYear, story_id % 1000) != kAfterFirstYear.end();
}

}  // namespace

// Kinds without an entry weigh 1, so a new kind can be drawn without touching the table.
double pool_event_weight(i64 story_id) {
  const i64 kind = story_id % 1000;
  for (const auto& [key, weight] : kKindWeights) {
    if (key == kind) return weight;
  }
  return 1.0;
}

std::optional<std::size_t> pick_weighted_unmasked(std::span<const EventOptionStats> rows, u64 fired,
                                                  i64 turn, double u) {
  // The mask has one bit per row, so rows after the 64th are never drawn, and a shift of 64 or
  // more would be undefined.
  const std::size_t n = std::min(rows.size(), kMaskBits);
  std::vector<std::size_t> open;
  double total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (((fired >> i) & 1) != 0 || waits_for_debut(rows[i].event_id, turn)) continue;
    open.push_back(i);
    total += pool_event_weight(rows[i].event_id);
  }
  // Every weight is positive, so a total of 0 means that no row is open. Leaving here keeps
  // open.back() below from meeting an empty list.
  if (!(total > 0)) return std::nullopt;
  double x = u * total;
  for (const std::size_t i : open) {
    const double weight = pool_event_weight(rows[i].event_id);
    if (weight > x) return i;
    x -= weight;
  }
  return open.back();
}

// Event 703 needs the first bit set and the second clear, so it can only follow 702, and 726 needs
// at least one outing. With told = 1 and no outings the result is 703, 705 and 706.
std::vector<i64> trainee_event_candidates(u8 told, i64 outings) {
  std::vector<i64> ends;
  if ((told & 0x1) == 0) ends.push_back(702);
  if ((told & 0x3) == 0x1) ends.push_back(703);
  if ((told & 0x4) == 0) ends.push_back(705);
  if ((told & 0x8) == 0) ends.push_back(706);
  if ((told & 0x10) == 0 && outings > 0) ends.push_back(726);
  return ends;
}

}  // namespace velmor::engines
