// What the shop and item rules of MANT need to know of a career state. Reading it never fails:
// whatever is malformed is skipped or takes its default.
#pragma once

#include <optional>
#include <vector>

#include "career/mant/item_list.h"

namespace velmor::data {
struct RaceMap;
}

namespace velmor::career {

// The turns of the three races that end a career of MANT.
inline constexpr i64 kClimaxTurns[] = {74, 76, 78};

struct ShopOffer {
  std::optional<i64> shop_item_id;
  std::optional<i64> item_id;
  std::optional<i64> coin_num;           // the price now
  std::optional<i64> original_coin_num;  // the price without a discount
  i64 item_buy_num = 0;
  i64 limit_buy_count = 1;
  i64 limit_turn = 0;  // the last turn of the offer, or 0

  // nullptr when the catalogue lacks it.
  const MantItem* item() const { return mant_item_lookup(item_id.value_or(0)); }
  // The catalogue's price when the offer states none.
  i64 cost() const;
  bool expired(i64 turn) const { return limit_turn > 0 && limit_turn < turn; }
  bool sold_out() const { return item_buy_num >= limit_buy_count; }
  bool discounted() const { return coin_num && original_coin_num && coin_num < original_coin_num; }
  std::optional<i64> turns_left(i64 turn) const;

  bool operator==(const ShopOffer&) const = default;
};

struct MantTurnSnapshot {
  struct Race {
    i64 turn;
    i64 program_id;
  };

  i64 turn = 0;
  i64 vital = 0;
  i64 max_vital = 100;
  i64 motivation = 3;
  i64 coins = 0;
  std::vector<i64> conditions = {};  // the ids of the bad ones
  std::vector<i64> deck_bonds = {};  // with the six support cards
  ItemList held_items = {};
  std::vector<i64> item_effects = {};  // the ids of the items that are at work
  std::vector<ShopOffer> offers = {};
  std::vector<Race> race_conditions = {};
};

MantTurnSnapshot mant_turn_snapshot_read(const DynValue& state);

// The next turn, from `turn` on, on which a program is run by its month; nothing when unknown.
std::optional<i64> next_running_turn(const data::RaceMap& race_map, i64 program_id, i64 turn);

// The turns from this one on that no race will take. Without a race map, only the finale's count.
i64 remaining_training_turns(const MantTurnSnapshot& snapshot, const DynValue& settings,
                             const data::RaceMap* race_map);

}  // namespace velmor::career
