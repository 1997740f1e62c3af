/*
 * Less-than tests for sorting candidate lists, each comparing its fields in turn until two differ.
 * Entries equal in all compared fields are left in the order that the caller's sort gives them.
 */
#include "engines/grand_masters_model/gm_feature_orders.h"

#include <tuple>

namespace velmor::engines {

bool open_target_order(const RouteRace& a, const RouteRace& b) {
  return std::tie(a.turn, a.sort) < std::tie(b.turn, b.sort);
}

bool offer_point_order(const OfferPoint& a, const OfferPoint& b) {
  // Widening before the negation keeps the smallest 64-bit value from overflowing.
  return std::tuple(a.cost, -static_cast<i128>(a.value), a.tag) <
         std::tuple(b.cost, -static_cast<i128>(b.value), b.tag);
}

bool hull_step_order(const HullStep& a, const HullStep& b) {
  // Value per cost, compared by exact cross products so that no division rounds.
  const i128 a_product = static_cast<i128>(a.value_step) * b.cost_step;
  const i128 b_product = static_cast<i128>(b.value_step) * a.cost_step;
  // This ranks by ratio only while both cost steps are positive. Value 3 for cost 2 against 4 for
  // 3 gives 9 against 8, so the first leads.
  if (a_product != b_product) return a_product > b_product;
  return std::tie(a.cost_step, a.tag) < std::tie(b.cost_step, b.tag);
}

bool pick_pair_order(const PickPair& a, const PickPair& b) {
  return std::tie(a.id, a.flag) < std::tie(b.id, b.flag);
}

bool turn_pair_order(const TurnPair& a, const TurnPair& b) {
  return std::tie(a.key, a.value) < std::tie(b.key, b.value);
}

}  // namespace velmor::engines
