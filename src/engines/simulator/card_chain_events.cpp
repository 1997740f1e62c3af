/*
 * Plays the deck cards' own events after a training and lands their gains on the state.
 * card_chain_events fixes one base chance for the step, then runs the one-time events, card
 * 30067's bonus levels and card 30137's chain, in that order. The last two take from the context
 * whether a card has started, not from the card_stage just written, so the caller must fill the
 * context beforehand. Draws are keyed by site and sub-index, so an event that is skipped does not
 * shift the draws of the others.
 */
#include "engines/simulator/card_chain_events.h"

#include <algorithm>
#include <limits>

#include "engines/simulator/card_event_outcome.h"
#include "engines/simulator/live_turn.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr u32 kChainSite = 0x13;
constexpr u32 kLevelSite = 0x14;
constexpr u32 kSpreadSite = 0x15;
constexpr u32 kSpreadBase = 64;
constexpr u32 kPositionStride = 8;

// The base chance of card 30067's bonus level and of card 30137's chain, and with the wisdom.
constexpr double kBaseChance = 0.469;
constexpr double kActivatedChance = 0.698;
constexpr double kChainOptionChance = 0.726;
constexpr i64 kChainDraws = 6;
constexpr i64 kChainAlwaysPoints = 4;
constexpr u8 kChainEventKind = 7;
constexpr u16 kChainOptions = 0b00110;  // the second and the third option

// Bonus levels 2 to 5 and how often each is drawn.
constexpr std::array<double, 4> kLevelWeights{241, 101, 60, 33};
constexpr double kLevelWeightTotal = 435;
constexpr i64 kLowestBonusLevel = 2;

CardEventOutcome card_outcome(i64 card) {
  CardEventOutcome o;
  switch (card) {
    case 30137:
      o.stats = {3, 3, 3, 3, 3};
      o.vital = 8;
      o.bond = 10;
      break;
    case 30052:
    case 10083:
      o.stats = {10, 0, 0, 10, 0};
      o.bond = 10;
      break;
    case 30067:
      o.stats = {0, 0, 0, 0, 15};
      o.bond = 5;
      break;
    case 30080:
    case 10074:
      o.spread_amount = 20;
      o.spread_count = 1;
      o.bond = 5;
      break;
    case 30081:
      o.stats = {6, 0, 6, 0, 0};
      o.bond = 5;
      break;
    case 30021:
    case 10021:
    case 10022:
    case 20021:
      o.skill_points = 15;
      o.bond = 5;
      break;
    default:
      o.stats = {0, 5, 0, 5, 0};
      o.bond = 5;
      break;
  }
  return o;
}

// The chance of a bonus level by the card's bond; the largest number stands for no bond.
double bond_band_chance(i64 bond) {
  // Asked first, since the largest number would otherwise pass every band and get 0.989.
  if (bond == std::numeric_limits<i64>::max()) return 0;
  if (bond < 50) return 0.0;
  if (bond < 60) return 0.0833;
  if (bond < 70) return 0.5625;
  if (bond < 80) return 0.862;
  return 0.989;
}

double draw(const SimState& state, u32 site, u32 sub) {
  SimRng rng = step_rng(state, site, sub);
  return sim_rng_uniform(rng);
}

bool chance(const SimState& state, u32 site, u32 sub, double p) {
  SimRng rng = step_rng(state, site, sub);
  return sim_rng_chance(rng, p);
}

i64 card_at(const SimState& state, std::size_t position) {
  return state.snapshot.support_card_ids[position];
}

bool stands_at(const SimState& state, std::size_t position, std::size_t training) {
  return state.snapshot.card_training_slot[position] == static_cast<i64>(training);
}

void one_time_events(SimState& state, std::size_t training) {
  for (std::size_t i = 0; i < kDeckSlots; ++i) {
    const i64 card = card_at(state, i);
    if (card <= 0 || !stands_at(state, i, training) || state.card_stage[i] != 0) continue;
    if (!deck_card_offers_outings(state.support_tables.get(), card)) continue;
    // The stage is what makes the event happen once: any value other than 0 skips the card on
    // later trainings.
    state.card_stage[i] = 1;
    const CardEventOutcome spread = spread_gain_over_stats(
        card_outcome(card), state, kSpreadBase + kPositionStride * static_cast<u32>(i));
    apply_card_event_outcome(state, spread, i, 0);
  }
}

i64 level_of(double u) {
  // Walks down the weights: a draw of 0.6 gives 261, and 261 less 241 leaves 20, which is under
  // 101, so level 3. What passes the first three weights is level 5.
  double x = kLevelWeightTotal * u;
  for (std::size_t k = 0; k + 1 < kLevelWeights.size(); ++k) {
    if (x < kLevelWeights[k]) return kLowestBonusLevel + static_cast<i64>(k);
    x -= kLevelWeights[k];
  }
  return kLowestBonusLevel + static_cast<i64>(kLevelWeights.size()) - 1;
}

void bonus_levels(const SimState& state, std::size_t training, const CardEventContext& context,
                  double base, std::array<BonusLevelSlot, kDeckSlots>& slots) {
  for (std::size_t i = 0; i < kDeckSlots; ++i) {
    if (card_at(state, i) != kBonusLevelCard || !stands_at(state, i, training) ||
        context.started[i] != 1 || context.blocked[i] != 0 || slots[i].set) {
      continue;
    }
    const auto sub = [&](u32 offset) { return offset + kPositionStride * static_cast<u32>(i); };
    // Each position has three sub-indices, 16, 17 and 18 plus 8 times the position: for the base
    // chance, the bond band and the level. At position 1 they are 24, 25 and 26.
    if (draw(state, kLevelSite, sub(0x10)) >= base) continue;
    const double p = std::clamp(bond_band_chance(context.bond[i]), 0.0, 1.0);
    if (draw(state, kLevelSite, sub(0x11)) >= p) continue;
    slots[i] = {true, level_of(draw(state, kLevelSite, sub(0x12)))};
  }
}

CardChainResult chain_event(SimState& state, std::size_t training, const CardEventContext& context,
                            bool activated, double base, BonusLevelSlot& chain_slot) {
  const auto& ids = state.snapshot.support_card_ids;
  const auto found = std::find(ids.begin(), ids.end(), kChainCard);
  const auto i = static_cast<std::size_t>(found - ids.begin());
  // `i` equals the deck size when the card is absent, so the end test has to come before stands_at
  // uses it.
  if (found == ids.end() || !stands_at(state, i, training) || context.started[i] == 0) return {};
  if (!chance(state, kChainSite, 0, context.chain_always ? 1.0 : base)) return {};
  const bool first_option = chance(state, kChainSite, 1, kChainOptionChance);
  const ChoicePoint point{kChainStory, 3, first_option ? 2 : 3, kChainEventKind};
  const i64 chosen = record_event_choice(state, point, kChainOptions);
  // A negative `chosen` leaves the drawn option in force. Otherwise it counts from 0 over all
  // three options, so 1 becomes option 1 here and 2 becomes option 2.
  const i64 option = chosen >= 0 ? (chosen + 1 >= 3 ? 2 : 1) : (first_option ? 1 : 2);
  SimRng rng = step_rng(state, kChainSite, 2);
  const i64 d = sim_rng_below(rng, kChainDraws);

  CardEventOutcome outcome;
  // Option 1 raises the first stat, option 2 the second.
  outcome.stats[option == 1 ? 0 : 1] = 4;
  outcome.bond = 5;
  if (context.chain_always) outcome.skill_points = kChainAlwaysPoints;
  apply_card_event_outcome(state, outcome, i, 0);
  // The level chance uses the context's bond, without the 5 just given, and a slot that is already
  // set is kept. Under chain_always no level is drawn.
  if (!context.chain_always && !chain_slot.set &&
      chance(state, kLevelSite, 0, bond_band_chance(context.bond[i]))) {
    SimRng pick = step_rng(state, kLevelSite, 1);
    chain_slot = {true,
                  kLowestBonusLevel + static_cast<i64>(sim_rng_weighted_pick(pick, kLevelWeights))};
  }
  // The code packs draw and option: option 1 with draw 3 gives 3 + 8 + 1 = 12. Draws run from 0 to
  // 5, so codes are 9 to 14 or 17 to 22, and 0 stays free for no chain.
  return {!activated && !context.keep_flag, d + 8 * option + 1};
}

}  // namespace

CardChainResult card_chain_events(SimState& state, std::size_t training,
                                  const CardEventContext& context, bool activated,
                                  BonusLevelSlot& chain_slot,
                                  std::array<BonusLevelSlot, kDeckSlots>& position_slots) {
  const double base = activated ? kActivatedChance : kBaseChance;
  if (context.one_time_on) {
    one_time_events(state, training);
    bonus_levels(state, training, context, base, position_slots);
  }
  if (!context.chain_on) return {};
  return chain_event(state, training, context, activated, base, chain_slot);
}

}  // namespace velmor::engines
