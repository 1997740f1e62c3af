/*
 * Turns a preset's settings into a MantConfig and answers from it which tier an item belongs to
 * and how many coins a purchase from that tier must leave. The parse starts from the struct's
 * defaults and overwrites what it can read. The two lookups then go by the user's tables where
 * these exist and by the built-in ones otherwise. The eclipse flag, settled during the parse,
 * shifts some built-in tiers and thresholds.
 */
#include "career/mant/mant_config.h"

#include <algorithm>

#include "career/state/reply_readers.h"
#include "core/value/value.h"
#include "roster/presets/training_engine.h"

namespace velmor::career {
namespace {

// Ties a key to the member that it fills, so that one loop reads a whole table. A new number needs
// its default in MantConfig and a row in the table of its type.
template <class Number>
struct Setting {
  std::string_view key;
  Number MantConfig::*member;
};

constexpr Setting<i64> kIntegerSettings[] = {
    {"tier_count", &MantConfig::tier_count},
    {"bbq_unmaxxed_cards", &MantConfig::bbq_unmaxxed_cards},
    {"mega_late_buy_buffer", &MantConfig::mega_late_buy_buffer},
    {"eclipse_reserve", &MantConfig::eclipse_reserve},
    {"eclipse_final_reserve", &MantConfig::eclipse_final_reserve},
    {"eclipse_camp_energy_keep", &MantConfig::eclipse_camp_energy_keep},
    {"eclipse_whistle_spare", &MantConfig::eclipse_whistle_spare},
    {"eclipse_mega_crowded", &MantConfig::eclipse_mega_crowded},
    {"eclipse_anklet_crowded", &MantConfig::eclipse_anklet_crowded},
};

constexpr Setting<double> kFloatSettings[] = {
    {"energy_recovery_threshold", &MantConfig::energy_recovery_threshold},
    {"whistle_score_threshold", &MantConfig::whistle_score_threshold},
    {"charm_failure_rate", &MantConfig::charm_failure_rate},
    {"mega_small_threshold", &MantConfig::mega_small_threshold},
    {"mega_medium_threshold", &MantConfig::mega_medium_threshold},
    {"mega_large_threshold", &MantConfig::mega_large_threshold},
    {"eclipse_strong_board", &MantConfig::eclipse_strong_board},
    {"eclipse_camp_energy_threshold", &MantConfig::eclipse_camp_energy_threshold},
    {"eclipse_prerace_vital", &MantConfig::eclipse_prerace_vital},
    {"eclipse_whistle_camp", &MantConfig::eclipse_whistle_camp},
    {"eclipse_whistle_plain", &MantConfig::eclipse_whistle_plain},
    {"eclipse_mega_crowded_board", &MantConfig::eclipse_mega_crowded_board},
    {"eclipse_anklet_board", &MantConfig::eclipse_anklet_board},
};

// The position of a key is its index into coin_caps, so the order must match that array and the
// list must not outgrow it.
constexpr std::array kCoinCapKeys = {"mant_coin_cap_t20",  "mant_coin_cap_t35", "mant_coin_cap_t45",
                                     "mant_coin_cap_t55",  "mant_coin_cap_t64", "mant_coin_cap_t72",
                                     "mant_coin_cap_final"};

// How the dashboard writes "never buy from this tier".
constexpr i64 kUnreachableThreshold = 99'999'999'999;
constexpr i64 kTierThresholdStep = 30;

// Needs both the engine's name, compared without outer blanks or ASCII case, and "eclipse_items",
// which counts as on unless it reads as false.
bool eclipse_mode_of(const DynValue& settings) {
  return equals_ignoring_ascii_case(str_trim(settings["training_engine"].text()),
                                    roster::kEclipseEngine) &&
         settings["mant_config"]["eclipse_items"].as_bool().value_or(true);
}

// Some kinds are split further by id or figure: a Megaphone of figure 3 is in tier 1, of figure 2
// in tier 3, and of any other in tier 6. The eclipse rules raise AnkleWeights from 2 to 1 and the
// Scholar's Hat from 4 to 2.
i64 default_item_tier(const MantItem& item, bool eclipse) {
  using enum MantItemKind;
  const i64 id = item.item_id;
  switch (item.kind) {
    case Manual:
    case Scroll:
    case ResetWhistle:
    case GoodLuckCharm: return 1;
    case RoyalKaleJuice:
    case PlainCupcake:
    case BerrySweetCupcake:
    case MasterCleatHammer: return 2;
    case GrilledCarrots:
    case ArtisanCleatHammer: return 3;
    case MiracleCure:
    case TrainingApplication: return 4;
    case EnergyDrinkMax:
    case GlowSticks: return 5;
    case Notepad: return 6;
    case Vita: return id == item::kVita65 ? 1 : id == item::kVita40 ? 2 : 3;
    case Megaphone: return item.figure == 3 ? 1 : item.figure == 2 ? 3 : 6;
    case AnkleWeights: return eclipse ? 1 : 2;
    case ConditionCure: return id == item::kRichHandCream ? 4 : 5;
    case OnceOnlyGoods: return id != item::kScholarsHat ? 7 : eclipse ? 2 : 4;
    // These two kinds are never bought by default; they leave the switch for the return below.
    case EnergyDrinkMaxEx:
    case YummyCatFood: break;
  }
  return kNeverTier;
}

// Tier 3 keeps 60 coins, or 50 under eclipse. Outside 1 to 8 there is no entry, and the caller has
// to find a figure itself.
std::optional<i64> default_tier_threshold(i64 tier, bool eclipse) {
  constexpr i64 kNormal[] = {0, 30, 60, 90, 120, 150, 200, 250};
  constexpr i64 kEclipse[] = {0, 20, 50, 80, 110, 140, 170, 200};
  if (tier < 1 || tier > std::ssize(kNormal)) return std::nullopt;
  return (eclipse ? kEclipse : kNormal)[tier - 1];
}

// An empty answer sends tier_threshold_of to its step formula. With a user's table that happens
// for a tier it lacks or a value that is no integer; the built-in table is not consulted for the
// gap. A blank entry is different: it means that no coins need remain.
std::optional<i64> configured_tier_threshold(const MantConfig& config, i64 tier) {
  if (config.tier_thresholds.is_null()) return default_tier_threshold(tier, config.eclipse);
  const DynValue* entry = config.tier_thresholds.find(std::to_string(tier));
  if (!entry) return std::nullopt;
  if (entry->is_null() || (entry->is_string() && str_trim(entry->text()).empty())) return 0;

  const auto coins = json_int(*entry);
  // Under eclipse the dashboard's "never" gives way to the built-in figure, so tier 7 then keeps
  // 170 coins. Without eclipse the huge number stands as it is.
  const bool unreachable = coins && *coins >= kUnreachableThreshold;
  return unreachable && config.eclipse ? default_tier_threshold(tier, true) : coins;
}

}  // namespace

MantConfig mant_config_parse(const DynValue& settings) {
  const DynValue& block = settings["mant_config"];
  MantConfig config;
  config.eclipse = eclipse_mode_of(settings);
  for (const auto& [key, member] : kIntegerSettings) {
    config.*member = json_int(block[key]).value_or(config.*member);
  }
  for (const auto& [key, member] : kFloatSettings) {
    config.*member = block[key].as_number().value_or(config.*member);
  }
  for (size_t phase = 0; phase < kCoinCapKeys.size(); ++phase) {
    if (const auto cap = json_int(block[kCoinCapKeys[phase]])) config.coin_caps[phase] = *cap;
  }
  // Has no default number, so an unset reserve stays distinct from a reserve of 0.
  config.mant_coin_reserve = json_int(block["mant_coin_reserve"]);
  // A table that is no object stays null, which is how the lookups know to use the built-in one.
  // An empty object still counts as a table, and then no item has a tier to be bought from.
  if (block["item_tiers"].is_object()) config.item_tiers = block["item_tiers"];
  if (block["tier_thresholds"].is_object()) config.tier_thresholds = block["tier_thresholds"];
  return config;
}

// Drops the straight and the curly apostrophe alike, so both spellings of a name give the same
// key. Other punctuation stays.
std::string item_key(std::string_view name) {
  return to_lower(replace_all(replace_all(replace_all(name, "'", ""), "’", ""), " ", "_"));
}

// An item that the user's table leaves out, or puts below 1, gets kNeverTier rather than its
// built-in tier; a tier above 999 is cut to 999.
i64 item_tier_of(const MantConfig& config, const MantItem& item) {
  if (config.item_tiers.is_null()) return default_item_tier(item, config.eclipse);
  const i64 tier = json_int(config.item_tiers[item_key(item.name)]).value_or(0);
  return tier >= 1 ? std::min(tier, kNeverTier) : kNeverTier;
}

// The step formula stands in where no table has a figure: tier 9 gives 30 * 8 = 240. A negative
// figure is raised to 0.
i64 tier_threshold_of(const MantConfig& config, i64 tier) {
  const i64 by_step = kTierThresholdStep * (tier - 1);
  return std::max<i64>(configured_tier_threshold(config, tier).value_or(by_step), 0);
}

}  // namespace velmor::career
