// How the simulator picks among a trainee's own events: her random events by how often each kind
// comes up, skipping those she has had (and, in her first year, the kinds that wait for her
// debut), and her one-off outing stories among those not yet told.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engines/sim_data/event_option_stats.h"

namespace velmor::engines {

// How often a random event of this story's kind comes up against one of weight 1.
double pool_event_weight(i64 story_id);

// The random event drawn with u in [0, 1) among the first 64 rows whose bit in `fired` is clear;
// none when no row is left with a weight.
std::optional<std::size_t> pick_weighted_unmasked(std::span<const EventOptionStats> rows, u64 fired,
                                                  i64 turn, double u);

// The ends of the story ids of the outing stories still open, in the order the draw reads them;
// 726, a little rest, only while the trainee has had an outing (`outings` > 0).
std::vector<i64> trainee_event_candidates(u8 told, i64 outings);

}  // namespace velmor::engines
