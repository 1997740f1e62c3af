/*
 * Answers how many coins a purchase has to leave behind. coin_reserve_for takes the larger of a
 * base figure, set by the phase of the career, and the threshold of the item's tier, then lowers
 * it as coins pile up or the end draws near. Stat books and eclipse runs leave that path early
 * with figures of their own. Nothing is stored between calls.
 */
#include "career/mant/coin_reserve.h"

#include <algorithm>

#include "career/state/career_calendar.h"
#include "core/text/numbers.h"

namespace velmor::career {
namespace {

// The finale is the seventh phase, and keeps nothing back.
constexpr i64 kLastTurnOfPhase[] = {20, 35, 45, 55, 64, 72};
constexpr i64 kCoinReserveByPhase[] = {60, 100, 100, 100, 100, 150};
constexpr i64 kEclipseFinalTurn = 67;

struct ReserveLimit {
  i64 from_turn;
  i64 coins_above;
  i64 at_most;
};
// Rules whose turn and coins both match lower the reserve, so the lowest match wins: on turn 57,
// 420 coins match the first two and give 80.
constexpr ReserveLimit kReserveRules[] = {
    {49, 400, 100}, {57, 350, 80}, {65, 300, 60}, {69, 250, 40}};
constexpr ReserveLimit kLateReserveCaps[] = {{61, 0, 80}, {67, 0, 50}, {71, 0, 25}};

constexpr double kOverCapFactor = 0.5;
constexpr double kSaleReserveFactor = 0.8;

constexpr i64 kBookLastTurn = 65;
constexpr i64 kBookCapTurn = 49;
constexpr i64 kBookCapReserve = 20;

constexpr i64 kSurplusMid = 150;
constexpr double kSurplusMidFactor = 0.5;
constexpr i64 kSurplusHigh = 300;
constexpr double kSurplusHighFactor = 1.0 / 3;

i64 share_of(i64 coins, double factor) {
  return saturating_int(static_cast<double>(coins) * factor);
}

// Turn 20 gives phase 0, turn 21 phase 1 and turn 73 phase 6. Index 6 lies past the end of
// kCoinReserveByPhase, so base_reserve must not be reached in the finale.
size_t phase_of(i64 turn) {
  return static_cast<size_t>(std::ranges::lower_bound(kLastTurnOfPhase, turn) - kLastTurnOfPhase);
}

bool is_over_cap(const MantConfig& config, const MantTurnSnapshot& snapshot) {
  const i64 cap = config.coin_caps[phase_of(snapshot.turn)];
  return cap > 0 && snapshot.coins > cap;
}

i64 limited(i64 reserve, std::span<const ReserveLimit> limits, const MantTurnSnapshot& snapshot) {
  for (const auto& [from_turn, coins_above, at_most] : limits) {
    if (snapshot.turn >= from_turn && snapshot.coins > coins_above) {
      reserve = std::min(reserve, at_most);
    }
  }
  return reserve;
}

i64 base_reserve(const MantConfig& config, const MantTurnSnapshot& snapshot) {
  if (config.eclipse) {
    return snapshot.turn >= kEclipseFinalTurn ? config.eclipse_final_reserve
                                              : config.eclipse_reserve;
  }
  const size_t phase = phase_of(snapshot.turn);
  // A configured reserve replaces the phase's figure but is lowered like it. On turn 60 with 380
  // coins and a cap of 200, half the cap leaves 100 as it is, and the rule from turn 57 makes it
  // 80.
  i64 reserve = config.mant_coin_reserve.value_or(kCoinReserveByPhase[phase]);
  if (is_over_cap(config, snapshot)) {
    reserve = std::min(reserve, share_of(config.coin_caps[phase], kOverCapFactor));
  }
  return std::max<i64>(limited(reserve, kReserveRules, snapshot), 0);
}

i64 tier_reserve(const MantConfig& config, const MantTurnSnapshot& snapshot, i64 tier) {
  if (snapshot.turn > kTierReserveLastTurn) return 0;
  const i64 threshold = tier_threshold_of(config, tier);
  // One discounted offer lowers the threshold for the whole shop, not just for itself: 100 becomes
  // 80.
  const bool sale = std::ranges::any_of(snapshot.offers, &ShopOffer::discounted);
  return sale ? share_of(threshold, kSaleReserveFactor) : threshold;
}

// A stat book is sure value, so it never waits for more than the base reserve.
i64 stat_book_reserve(const MantConfig& config, const MantTurnSnapshot& snapshot, i64 base,
                      i64 full) {
  if (config.eclipse || snapshot.turn >= kBookLastTurn) return 0;
  if (!is_over_cap(config, snapshot)) return base;
  return snapshot.turn >= kBookCapTurn ? std::min(kBookCapReserve, full)
                                       : share_of(base, kOverCapFactor);
}

}  // namespace

i64 coin_reserve_for(const MantConfig& config, const MantTurnSnapshot& snapshot,
                     const MantItem& item, i64 tier) {
  if (tier == 1 || is_finale_turn(snapshot.turn)) return 0;
  const i64 base = base_reserve(config, snapshot);
  i64 reserve = std::max(tier_reserve(config, snapshot, tier), base);
  if (is_stat_book(item)) return stat_book_reserve(config, snapshot, base, reserve);
  if (config.eclipse) return reserve;

  if (is_over_cap(config, snapshot)) reserve = std::min(reserve, share_of(base, kOverCapFactor));
  // The shares are of the base, not of the tier's threshold. With a base of 100 and a threshold of
  // 200, 300 coins are a surplus of 200 and bring the reserve to 50; 450 coins bring it to 33.
  if (const i64 surplus = snapshot.coins - base; surplus > kSurplusMid) {
    const double factor = surplus > kSurplusHigh ? kSurplusHighFactor : kSurplusMidFactor;
    reserve = std::min(reserve, share_of(base, factor));
  }
  return limited(reserve, kLateReserveCaps, snapshot);
}

}  // namespace velmor::career
