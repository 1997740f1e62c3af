// The orders in which the Grand Masters feature encoders, the skill plan and the race step walk
// their candidate lists: what comes first is what reaches the model.
#pragma once

#include "engines/sim_data/route_race.h"

namespace velmor::engines {

// Skill offers: cost ascending, value descending, tag ascending (a stable sort).
struct OfferPoint {
  i64 cost = 0;
  i64 value = 0;
  i64 tag = 0;
  bool operator==(const OfferPoint&) const = default;
};
// Steps of a value-over-cost hull: value per cost descending (compared exactly), then cost
// ascending, then tag ascending (a stable sort).
struct HullStep {
  i64 cost_step = 0;
  i64 value_step = 0;
  i64 tag = 0;
  bool operator==(const HullStep&) const = default;
};
struct PickPair {
  i64 id = 0;
  u8 flag = 0;
  bool operator==(const PickPair&) const = default;
};
struct TurnPair {
  i64 key = 0;
  u64 value = 0;
  bool operator==(const TurnPair&) const = default;
};

// Career targets: turn ascending, then their sort key (a stable sort).
bool open_target_order(const RouteRace& a, const RouteRace& b);
bool offer_point_order(const OfferPoint& a, const OfferPoint& b);
bool hull_step_order(const HullStep& a, const HullStep& b);
bool pick_pair_order(const PickPair& a, const PickPair& b);
bool turn_pair_order(const TurnPair& a, const TurnPair& b);

}  // namespace velmor::engines
