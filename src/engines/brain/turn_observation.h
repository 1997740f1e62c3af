// The 649 numbers that the engine's policy and value networks read for one state, in a fixed
// order of 39 blocks, each scaled to a small range. Every value is worked out in double precision
// and narrowed to single precision once the list is complete.
#pragma once

#include <array>

#include "engines/brain/brain_core.h"
#include "engines/brain/turn_moves.h"

namespace velmor::engines {

inline constexpr size_t kObservationWidth = 649;

// The state's song flags widened for the encoder: songs, pending songs, active songs.
struct SongLists {
  std::vector<u64> songs, pending, active;
};
SongLists index_lists_widen(const EngineState& state);

std::vector<float> turn_observation(const EngineState& state, const SongLists& songs,
                                    double shop_gain, const PolicyTables& tables,
                                    const ReqObsArrays& req_obs);

// The next k (1 or 2) race objectives from this turn on: a calendar position and whether one was
// found, in pick order.
struct ObjectivePick {
  i64 index = 0;
  bool valid = false;
};
std::vector<ObjectivePick> race_objective_pick(int k, i64 turn, const ObjectiveCalendar& calendar);

}  // namespace velmor::engines
