/*
 * Builds the shop's catalogue, one table of what each item costs, does and lasts. Items that stand
 * alone are written out, while those repeated for each stat or ailment come from loops that derive
 * the id from the subject. The table is made at the first request and then shared, read-only, by
 * all callers.
 */
#include "practice/scenarios/shop_items.h"

#include "practice/world/traits.h"

namespace velmor::practice {
namespace {

std::vector<ShopItem> make_items() {
  using enum ItemPower;
  // Fields go in the order id, price, power, amount, subject, turns, and those left out keep their
  // defaults: item 8001 has amount 20, no subject and 4 turns.
  std::vector<ShopItem> items{{2001, 35, Energy, 20},
                              {2002, 55, Energy, 40},
                              {2003, 75, Energy, 65},
                              {2101, 70, BitterEnergy, 100},
                              {2201, 30, MaxEnergy, 4},
                              {2202, 50, MaxEnergy, 8},
                              {2301, 30, Mood, 1},
                              {2302, 55, Mood, 2},
                              {3001, 10, OneBond, 5},
                              {3101, 40, AllBonds, 5},
                              {4001, 150, ItemPower::Condition, 0, kCharming},
                              {4002, 150, ItemPower::Condition, 0, kHotTopic},
                              {4003, 150, ItemPower::Condition, 0, kPracticePerfect},
                              {4004, 280, ItemPower::Condition, 0, kFastLearner},
                              {4201, 40, CureAll},
                              {7001, 20, Reshuffle},
                              {8001, 40, Megaphone, 20, 0, 4},
                              {8002, 55, Megaphone, 40, 0, 3},
                              {8003, 70, Megaphone, 60, 0, 2},
                              {10001, 40, NoFailure, 0, 0, 1},
                              {11001, 25, RaceBonus, 20, 0, 1},
                              {11002, 40, RaceBonus, 35, 0, 1},
                              {11003, 15, FanBonus, 50, 0, 1}};
  // The stat's index is added to each base id, so stat 2 gives items 1003, 1103, 1203, 5003 and
  // 9003.
  for (int stat = 0; stat < kStatCount; ++stat) {
    items.push_back({1001 + stat, 10, Stat, 4, stat});
    items.push_back({1101 + stat, 15, Stat, 8, stat});
    items.push_back({1201 + stat, 30, Stat, 16, stat});
    items.push_back({5001 + stat, 150, FacilityLevel, 1, stat});
    if (stat != kWit) items.push_back({9001 + stat, 50, Weights, 50, stat, 1});
  }
  // Stops at the first id that is no ailment, so ailments must stay contiguous from kNightOwl, or
  // the later ones get no cure.
  for (int ailment = kNightOwl; is_ailment(ailment); ++ailment) {
    items.push_back({4100 + ailment, 15, Cure, 0, ailment});
  }
  return items;
}

}  // namespace

const std::vector<ShopItem>& shop_items() {
  static const std::vector<ShopItem> kItems = make_items();
  return kItems;
}

}  // namespace velmor::practice
