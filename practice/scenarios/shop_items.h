// The items of Make a New Track's shop.
#pragma once

#include <vector>

namespace velmor::practice {

enum class ItemPower {
  // At once.
  Stat,
  Energy,
  BitterEnergy,  // costs a step of mood
  MaxEnergy,
  Mood,
  OneBond,
  AllBonds,
  Condition,
  Cure,
  CureAll,
  FacilityLevel,
  Reshuffle,
  // For some turns.
  Megaphone,
  Weights,
  NoFailure,
  RaceBonus,
  FanBonus
};

struct ShopItem {
  int id = 0;
  int price = 0;
  ItemPower power = ItemPower::Stat;
  int amount = 0;
  int subject = 0;  // a stat or a condition
  int turns = 0;    // that its effect lasts
};

const std::vector<ShopItem>& shop_items();

}  // namespace velmor::practice
