// The account's own support cards: their levels, what raising them costs, and whom they show.
#pragma once

#include <set>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::roster {

// The documents of support_card_growth.json and support_card_chara.json; a missing one is an empty
// object.
struct CardCatalogue {
  DynValue growth = DynObject{};
  DynValue charas = DynObject{};
};

// From the data folder; a file that cannot be read is an empty document.
CardCatalogue card_catalogue_load(const Path& base_folder);

// 1 (R) to 3 (SSR).
i64 card_rarity(i64 card_id);

i64 card_level_of_exp(const CardCatalogue& catalogue, i64 card_id, i64 exp);
// 0 when the catalogue has none.
i64 card_level_cap(const CardCatalogue& catalogue, i64 card_id, i64 limit_break_count);

struct CardLevelPlan {
  i64 level = 0;
  i64 target = 0;  // The highest level within the budget.
  i64 cap = 0;
  i64 use_points = 0;
  i64 use_money = 0;
  bool is_short = false;  // The target lies below the cap.

  bool operator==(const CardLevelPlan&) const = default;
};

// `card` is a row of the game's support card list. `limit_break_count` stands in for its own.
CardLevelPlan card_level_plan(const CardCatalogue& catalogue, const DynValue& card, i64 points,
                              i64 money, std::optional<i64> limit_break_count = std::nullopt);

// How many limit breaks the card's spare copies allow now.
i64 card_breaks_available(const DynValue& card);

struct SupportCardSummary {
  std::string name;
  std::string type;  // "Speed", "Friend" and so on; empty when unknown.
  i64 chara = 0;
  i64 rarity = 0;
};

SupportCardSummary support_card_summary(const CardCatalogue& catalogue, i64 card_id);
// Nothing for a value that is no integer.
std::optional<SupportCardSummary> card_summary_of_value(const CardCatalogue& catalogue,
                                                        const DynValue& card_id);

// The characters that the card stands for. An unknown card stands for its own id.
std::set<i64> card_character_set(const CardCatalogue& catalogue, i64 card_id);

// The stock view lists cards in descending order of this.
struct StockOrderKey {
  i64 rarity = 0;
  i64 limit_break_count = 0;
  i64 exp = 0;
  i64 id = 0;

  auto operator<=>(const StockOrderKey&) const = default;
};

}  // namespace velmor::roster
