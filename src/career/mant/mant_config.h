// What a preset's "mant_config" says about buying and using the items of MANT. Each member is set
// by the key of its name; a value of the wrong type leaves the default.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "career/mant/item_catalogue.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

// Items are bought tier by tier, from 1 on. An item of this tier is never bought.
inline constexpr i64 kNeverTier = 999;

struct MantConfig {
  // The eclipse engine has item rules of its own, which save up for the camps and the finale.
  bool eclipse = false;

  // The shop.
  i64 tier_count = 8;
  i64 bbq_unmaxxed_cards = 2;
  i64 mega_late_buy_buffer = 2;
  std::optional<i64> mant_coin_reserve;
  // Coins above the cap of a phase are spent more freely; 0 is no cap. The keys are
  // mant_coin_cap_t20, _t35, _t45, _t55, _t64, _t72 and _final.
  std::array<i64, 7> coin_caps = {400, 500, 500, 500, 600, 500, 0};
  i64 eclipse_reserve = 0;
  i64 eclipse_final_reserve = 0;
  // Each of the user's tables replaces the built-in one whole; null when there is none.
  DynValue item_tiers;       // item_key -> tier
  DynValue tier_thresholds;  // tier -> the coins that must remain after buying from it

  // Using items. A "board" is the gain of the chosen training.
  double energy_recovery_threshold = 50;
  double whistle_score_threshold = 25;
  double charm_failure_rate = 20;
  double mega_small_threshold = 20;
  double mega_medium_threshold = 35;
  double mega_large_threshold = 50;
  double eclipse_strong_board = 45;
  double eclipse_camp_energy_threshold = 70;
  i64 eclipse_camp_energy_keep = 2;
  double eclipse_prerace_vital = 5;
  double eclipse_whistle_camp = 35;
  double eclipse_whistle_plain = 20;
  i64 eclipse_whistle_spare = 3;
  i64 eclipse_mega_crowded = 4;
  double eclipse_mega_crowded_board = 30;
  double eclipse_anklet_board = 30;
  i64 eclipse_anklet_crowded = 3;
};

MantConfig mant_config_parse(const DynValue& settings);

// "Reporter's Binoculars" is "reporters_binoculars".
std::string item_key(std::string_view name);

// From 1 to kNeverTier.
i64 item_tier_of(const MantConfig& config, const MantItem& item);

// The coins that must remain after buying an item of that tier.
i64 tier_threshold_of(const MantConfig& config, i64 tier);

}  // namespace velmor::career
