/*
 * Holds the fixed table of shop items and finds rows in it, by id with a binary search or by kind
 * and figure with a scan. Both lookups answer with a pointer into the table, which stays valid as
 * long as the program runs. Two lookups of one id give the same address, and ItemList relies on
 * that to tell items apart.
 */
#include "career/mant/item_catalogue.h"

#include <algorithm>

#include "core/ranges.h"

namespace velmor::career {
namespace {

using enum MantItemKind;

// The fourth column is the price. The fifth changes meaning with the kind: 65 is energy for Vita
// 65, 3 the condition that Rich Hand Cream cures, 2 the level of the Motivating Megaphone, which
// lasts 3 turns. Rows without it have figure 0, which is also the index of the first stat, so a
// figure says nothing without its kind.
constexpr MantItem kItems[] = {
    {1001, "Speed Notepad", Notepad, 10, 0},
    {1002, "Stamina Notepad", Notepad, 10, 1},
    {1003, "Power Notepad", Notepad, 10, 2},
    {1004, "Guts Notepad", Notepad, 10, 3},
    {1005, "Wit Notepad", Notepad, 10, 4},
    {1101, "Speed Manual", Manual, 15, 0},
    {1102, "Stamina Manual", Manual, 15, 1},
    {1103, "Power Manual", Manual, 15, 2},
    {1104, "Guts Manual", Manual, 15, 3},
    {1105, "Wit Manual", Manual, 15, 4},
    {1201, "Speed Scroll", Scroll, 30, 0},
    {1202, "Stamina Scroll", Scroll, 30, 1},
    {1203, "Power Scroll", Scroll, 30, 2},
    {1204, "Guts Scroll", Scroll, 30, 3},
    {1205, "Wit Scroll", Scroll, 30, 4},
    {2001, "Vita 20", Vita, 35, 20},
    {2002, "Vita 40", Vita, 55, 40},
    {2003, "Vita 65", Vita, 75, 65},
    {2101, "Royal Kale Juice", RoyalKaleJuice, 70, 100},
    {2201, "Energy Drink MAX", EnergyDrinkMax, 30},
    {2202, "Energy Drink MAX EX", EnergyDrinkMaxEx, 50},
    {2301, "Plain Cupcake", PlainCupcake, 30},
    {2302, "Berry Sweet Cupcake", BerrySweetCupcake, 55},
    {3001, "Yummy Cat Food", YummyCatFood, 10},
    {3101, "Grilled Carrots", GrilledCarrots, 40},
    {4001, "Pretty Mirror", OnceOnlyGoods, 150},
    {4002, "Reporter's Binoculars", OnceOnlyGoods, 150},
    {4003, "Master Practice Guide", OnceOnlyGoods, 150},
    {4004, "Scholar's Hat", OnceOnlyGoods, 280},
    {4101, "Fluffy Pillow", ConditionCure, 15, 1},
    {4102, "Pocket Planner", ConditionCure, 15, 2},
    {4103, "Rich Hand Cream", ConditionCure, 15, 3},
    {4104, "Smart Scale", ConditionCure, 15, 4},
    {4105, "Aroma Diffuser", ConditionCure, 15, 5},
    {4106, "Practice Drills DVD", ConditionCure, 15, 6},
    {4201, "Miracle Cure", MiracleCure, 40},
    {5001, "Speed Training Application", TrainingApplication, 150, 0},
    {5002, "Stamina Training Application", TrainingApplication, 150, 1},
    {5003, "Power Training Application", TrainingApplication, 150, 2},
    {5004, "Guts Training Application", TrainingApplication, 150, 3},
    {5005, "Wit Training Application", TrainingApplication, 150, 4},
    {7001, "Reset Whistle", ResetWhistle, 20},
    {8001, "Coaching Megaphone", Megaphone, 40, 1, 4},
    {8002, "Motivating Megaphone", Megaphone, 55, 2, 3},
    {8003, "Empowering Megaphone", Megaphone, 70, 3, 2},
    {9001, "Speed Ankle Weights", AnkleWeights, 50, 0},
    {9002, "Stamina Ankle Weights", AnkleWeights, 50, 1},
    {9003, "Power Ankle Weights", AnkleWeights, 50, 2},
    {9004, "Guts Ankle Weights", AnkleWeights, 50, 3},
    {10001, "Good-Luck Charm", GoodLuckCharm, 40},
    {11001, "Artisan Cleat Hammer", ArtisanCleatHammer, 25},
    {11002, "Master Cleat Hammer", MasterCleatHammer, 40},
    {11003, "Glow Sticks", GlowSticks, 15},
};
// mant_item_lookup searches by halves and could miss a row that is out of order, so such a table
// does not compile. Equal ids would pass.
static_assert(std::ranges::is_sorted(kItems, {}, &MantItem::item_id));

}  // namespace

const MantItem* mant_item_lookup(i64 item_id) {
  // The search stops at the first row whose id is not below the one asked for: 2004 lands on 2101.
  // Hence the comparison of ids, and the test for the end before it.
  const MantItem* found = std::ranges::lower_bound(kItems, item_id, {}, &MantItem::item_id);
  return found != std::end(kItems) && found->item_id == item_id ? found : nullptr;
}

const MantItem* mant_item_of_kind(MantItemKind kind, i64 figure) {
  for (const MantItem& item : kItems) {
    if (item.kind == kind && item.figure == figure) return &item;
  }
  return nullptr;
}

bool is_stat_book(const MantItem& item) { return is_one_of(item.kind, Notepad, Manual, Scroll); }

}  // namespace velmor::career
