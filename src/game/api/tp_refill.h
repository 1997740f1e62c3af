// Buying TP with drinks and free carats. Paid carats are never spent.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/api/game_api.h"

namespace velmor::game {

inline constexpr i64 kTpPerRefill = 30;
inline constexpr i64 kCaratsPerRefill = 50;

struct TpDrink {
  i64 item_id;
  i64 tp;
};
// In the order in which they are used.
inline constexpr TpDrink kTpDrinks[] = {{32, 30}, {12, 30}, {11, 10}};

// {"<item id>": the number held}, in that order.
DynObject tp_drink_counts(const AccountResources& resources);

struct TpRefillOutcome {
  DynValue tp_info;  // After the refill.
  std::string note;  // Why the carats did not reach.
  i64 gained = 0;
  std::map<i64, i64> items_used;
  i64 carat_refills = 0;
  i64 shortfall = 0;
};

// Buys `target` TP from `source`: "items", "jewels", or "auto" for drinks first and then carats. A
// failed drink is logged and ends the refill; a failed carat request throws.
TpRefillOutcome tp_refill_send(GameApi& api, i64 target, std::string_view source,
                               std::optional<i64> max_drinks = std::nullopt);

}  // namespace velmor::game
