// The coming turn dealt as the game would show it: the training levels, where each card and the
// scenario partners stand, the race slots, the five trainings with their gains, and the spirit
// each command will bring.
#include <algorithm>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/card_presence.h"
#include "engines/simulator/legal_actions.h"
#include "engines/simulator/race_slots.h"
#include "engines/simulator/step_phases.h"
#include "engines/simulator/support_tables.h"
#include "engines/simulator/training_board.h"

namespace velmor::engines {
namespace {

constexpr i64 kSeatsPerTraining = 5;
constexpr i64 kCampLevel = 5;
constexpr double kPartnerChance = 0.8;
constexpr i64 kFirstPartner103Turn = 14;
constexpr std::array<i64, kStatCount> kCampCommands{601, 602, 603, 604, 605};
constexpr std::size_t kOutingByte = 5;
constexpr std::size_t kRaceByte = 6;
constexpr std::size_t kRestByte = 7;
constexpr std::size_t kMaxFilledLeavesForBoost = 6;

// The kinds of spirit each training prefers.
constexpr std::array<std::array<bool, 6>, kStatCount> kPreferredKinds{{
    {true, false, true, false, false, true},
    {false, true, false, true, false, true},
    {false, true, true, false, false, true},
    {true, false, true, true, false, true},
    {true, false, false, false, true, true},
}};
// Trainings draw from one shared generator in this order, so changing it changes the spirits dealt
// for the same seed.
constexpr std::array<std::size_t, kStatCount> kOfferOrder{0, 2, 3, 1, 4};

struct Extra {
  std::size_t mask_byte;
  i64 command_type;
  i64 command_id;
};
constexpr std::array<Extra, 3> kExtras{
    {{kOutingByte, 3, 0}, {kRaceByte, 4, 401}, {kRestByte, 7, 701}}};

bool byte_set(u64 mask, std::size_t index) { return ((mask >> (8 * index)) & 0xff) != 0; }

// Draws a training for each card from its weights, in deck order. A card without weights stands
// nowhere and uses no draw number, so it does not shift the draws of the cards after it.
void place_cards(SimState& state) {
  SimSnapshot& s = state.snapshot;
  std::array<i64, kStatCount> taken{};
  u32 draws = 0;
  for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
    const auto weights = card_placement_weights(state, slot);
    i64 position = kNoTrainingSlot;
    if (weights) {
      std::array<double, 6> w{};
      double sum = 0;
      for (std::size_t k = 0; k < w.size(); ++k) sum += w[k] = std::max((*weights)[k], 0.0);
      // Weights that sum to zero put the card on the first training without a draw.
      position = 0;
      if (sum > 0) {
        SimRng rng = sim_rng_at_site(state.rng_seed, state.rng_stream, 0, s.turn, draws++);
        double left = sim_rng_uniform(rng) * sum;
        position = kNoTrainingSlot;
        for (std::size_t k = 0; k < w.size(); ++k) {
          // Walks the weights by subtraction: with 2, 3, 5 and left at 4, the first weight is not
          // above 4, left drops to 2, and 3 > 2 picks index 1. If rounding carries the walk past
          // the end, the card stands nowhere.
          if (w[k] > left) {
            position = static_cast<i64>(k);
            break;
          }
          left -= w[k];
        }
      }
      if (position < kNoTrainingSlot) {
        i64& seats = taken[static_cast<std::size_t>(position)];
        if (seats >= kSeatsPerTraining) {
          // A card drawn to a full training is left out of the trainings, not drawn again, so
          // earlier deck slots have the first claim on seats.
          position = kNoTrainingSlot;
        } else {
          ++seats;
        }
      }
    }
    s.card_training_slot[slot] = position;
  }
}

// A training with a free seat, drawn by seats; none when every training is full.
std::optional<std::size_t> seat_draw(const std::array<i64, kStatCount>& free, SimRng& rng) {
  i64 total = 0;
  for (const i64 seats : free) total += seats;
  if (total <= 0) return std::nullopt;
  // Each free seat has the same chance. With seats 5, 0, 3, 5, 5 and k = 5, the running sum is 5,
  // 5, 8, so training 2 is the first to pass k; a full training can never be chosen.
  const auto k = static_cast<i64>(sim_rng_below(rng, static_cast<u32>(total)));
  i64 running = 0;
  for (std::size_t t = 0; t < kStatCount; ++t) {
    running += free[t];
    if (running > k) return t;
  }
  return std::nullopt;
}

void place_partners(const SimWorld& world, SimState& state) {
  SimSnapshot& s = state.snapshot;
  // Partner slots count from 1 and 0 means absent, unlike card_training_slot, which counts
  // trainings from 0. Clearing both first keeps last turn's places from surviving the early
  // return.
  s.partner_102_slot = 0;
  s.partner_103_slot = 0;
  if (s.turn <= 1 || career::is_summer_camp(s.turn) ||
      !world.plays(rule_bit::partner_evaluations) ||
      std::find(state.no_placement_turns.begin(), state.no_placement_turns.end(), s.turn) !=
          state.no_placement_turns.end()) {
    return;
  }
  std::array<i64, kStatCount> free{};
  free.fill(kSeatsPerTraining);
  for (const i64 position : s.card_training_slot) {
    if (position >= 0 && position < static_cast<i64>(kStatCount)) {
      free[static_cast<std::size_t>(position)] =
          std::max<i64>(free[static_cast<std::size_t>(position)] - 1, 0);
    }
  }
  // Both partners draw from this one generator, so the draws made for 102 decide which numbers 103
  // sees.
  SimRng rng = sim_rng_at_site(state.rng_seed, state.rng_stream, site::partners, s.turn, 0);
  if (sim_rng_uniform(rng) < kPartnerChance) {
    if (const auto t = seat_draw(free, rng)) {
      s.partner_102_slot = static_cast<i64>(*t) + 1;
      // Closes the whole training, not one seat, so that 103 cannot land beside 102.
      free[*t] = 0;
    }
  }
  // The turn is tested first, so before turn 14 no number is drawn for 103.
  if (s.turn >= kFirstPartner103Turn && sim_rng_uniform(rng) < kPartnerChance) {
    if (const auto t = seat_draw(free, rng)) s.partner_103_slot = static_cast<i64>(*t) + 1;
  }
}

// Copies the mask, levels and placements into the five trainings, so cards and partners must be
// placed before it runs. The board is recomputed last, once this turn's values are all in the
// state.
void deal_trainings(const SimWorld& world, SimState& state, u64 mask) {
  SimSnapshot& s = state.snapshot;
  const bool camp = career::is_summer_camp(s.turn);
  for (std::size_t k = 0; k < kStatCount; ++k) {
    SimTraining& t = s.trainings[k];
    t.is_enable = byte_set(mask, k);
    t.command_id = camp ? kCampCommands[k] : kCommandOrder[k];
    t.level = s.training_levels[k];
    t.partner_ids.clear();
    for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
      if (s.card_training_slot[slot] == static_cast<i64>(k)) {
        // A card is listed by its deck slot plus one, not by its card id; the scenario partners
        // follow as 102 and 103.
        t.partner_ids.push_back(static_cast<i64>(slot) + 1);
      }
    }
    if (s.partner_102_slot == static_cast<i64>(k) + 1) t.partner_ids.push_back(102);
    if (s.partner_103_slot == static_cast<i64>(k) + 1) t.partner_ids.push_back(103);
  }
  s.command_enabled[0] = byte_set(mask, kOutingByte);
  s.command_enabled[1] = byte_set(mask, kRaceByte);
  s.command_enabled[2] = byte_set(mask, kRestByte);
  recompute_training_board(world, state);
}

// Colours 0 to 2 for n items, none used more than the capacity while another is open.
std::vector<std::size_t> assign_to_three_slots(std::size_t n, i64 capacity, SimRng& rng) {
  std::array<i64, 3> used{};
  std::vector<std::size_t> slots;
  for (std::size_t item = 0; item < n; ++item) {
    std::vector<std::size_t> open;
    for (std::size_t c = 0; c < 3; ++c) {
      if (used[c] < capacity) open.push_back(c);
    }
    // With five items and a capacity of 2 the colours split 2, 2, 1 in random order; with three
    // items and a capacity of 1 each colour comes once. If nothing is open, colour 0 is taken
    // without a draw.
    const std::size_t slot =
        open.empty() ? 0 : open[sim_rng_below(rng, static_cast<u32>(open.size()))];
    used[slot] += 1;
    slots.push_back(slot);
  }
  return slots;
}

bool offers_blocked(const SimSnapshot& s) {
  if (s.turn < 3 || s.turn > 77) return true;
  const i64 top = s.spirit_ids[15];
  // Matches 1 to 6, 9 to 14 and 17 to 22: 6 gives (6 - 1) % 8 = 5 and blocks the offers, while 7
  // gives 6 and does not.
  const bool spirit = top >= 1 && top <= 24 && (top - 1) % 8 < 6;
  return spirit || (top >= 9040 && top <= 9042);
}

std::vector<VenusCommand> spirit_offers(const SimWorld& world, const SimState& state, u64 mask) {
  const SimSnapshot& s = state.snapshot;
  if (offers_blocked(s)) return {};
  std::array<bool, 8> offered{};
  const bool race_only = byte_set(mask, kRaceByte) &&
                         std::none_of(kOfferOrder.begin(), kOfferOrder.end(),
                                      [&](std::size_t k) { return byte_set(mask, k); }) &&
                         !byte_set(mask, kOutingByte) && !byte_set(mask, kRestByte);
  if (race_only) {
    offered[kRaceByte] = true;
  } else {
    // Outside a race-only turn the offers do not follow the mask: all five trainings and the
    // outing get a spirit even when a forced training has closed some of them.
    for (std::size_t k = 0; k <= kOutingByte; ++k) offered[k] = true;
    offered[kRaceByte] = s.turn >= 13 && s.turn < 73;
    offered[kRestByte] = !career::is_summer_camp(s.turn);
  }
  SimRng rng = sim_rng_at_site(state.rng_seed, state.rng_stream, site::spirit_offers, s.turn, 0);
  // Colours are drawn for all trainings and extras, offered or not, so the generator reaches the
  // kind draws in the same way whatever the turn offers.
  const auto training_colours = assign_to_three_slots(kStatCount, 2, rng);
  const auto extra_colours = assign_to_three_slots(kExtras.size(), 1, rng);
  std::size_t filled = 0;
  for (std::size_t leaf = 1; leaf <= 8; ++leaf) filled += s.spirit_ids[leaf] != 0 ? 1 : 0;
  const bool may_boost = filled <= kMaxFilledLeavesForBoost;
  const bool variant = world.sim_mode != 0;
  const double boost_chance = variant ? 0.206 : 0.2;
  const double preferred_weight = variant ? 3.19 : 3;
  static const SimCardTable kNoCards;
  const SimCardTable& cards = state.support_tables ? *state.support_tables : kNoCards;

  std::vector<VenusCommand> offers;
  for (const std::size_t k : kOfferOrder) {
    if (!offered[k]) continue;
    const bool friendship = training_has_friendship(state, cards, k);
    std::array<double, 6> weights{};
    for (std::size_t kind = 0; kind < 6; ++kind) {
      const bool preferred = kPreferredKinds[k][kind];
      // Friendship leaves only the preferred kinds. Otherwise they just weigh more: for training 0
      // at weight 3 the total is 3 * 3 + 3 * 1 = 12, so each preferred kind has a chance of 3/12
      // and each other kind 1/12.
      weights[kind] = friendship ? (preferred ? 1 : 0) : (preferred ? preferred_weight : 1);
    }
    const auto kind = static_cast<i64>(sim_rng_weighted_pick(rng, weights)) + 1;
    bool boost = false;
    // A training without friendship never gets a boost. With it the boost is certain, except for
    // the last training, where it is an even draw.
    if (may_boost && friendship) boost = k == 4 ? sim_rng_chance(rng, 0.5) : true;
    // The spirit id packs colour and kind: colour 2 with kind 3 gives 2 * 8 + 3 = 19.
    offers.push_back(
        {1, kCommandOrder[k], static_cast<i64>(training_colours[k]) * 8 + kind, boost});
  }
  for (std::size_t e = 0; e < kExtras.size(); ++e) {
    const Extra& extra = kExtras[e];
    if (!offered[extra.mask_byte]) continue;
    // The kind reads the number at c and the boost the one at c + 1, though the boost is decided
    // first. Starting from 10, the next extra begins at 12 if a boost was drawn and at 11 if not.
    const u32 c = rng.counter;
    bool boost = false;
    bool drew_boost = false;
    if (may_boost) {
      if (race_only && extra.mask_byte == kRaceByte) {
        boost = true;
      } else {
        SimRng at = rng;
        at.counter = c + 1;
        boost = sim_rng_chance(at, boost_chance);
        drew_boost = true;
      }
    }
    SimRng at = rng;
    at.counter = c;
    const auto kind = static_cast<i64>(sim_rng_below(at, 6)) + 1;
    rng.counter = drew_boost ? c + 2 : c + 1;
    offers.push_back({extra.command_type, extra.command_id,
                      static_cast<i64>(extra_colours[e]) * 8 + kind, boost});
  }
  return offers;
}

}  // namespace

// The order of the steps matters: partners take the seats the cards leave, and the mask reads race
// slot 0, so the slots are computed before it. The trainings and the offers then share that one
// mask.
void deal_next_turn(StepContext& step) {
  SimState& state = step.state;
  SimSnapshot& s = state.snapshot;
  deck_support_tables(step.world, state);
  if (career::is_summer_camp(s.turn)) {
    // Camp overwrites only the snapshot's levels; facility_levels stays untouched, so the earned
    // levels return on the first turn after camp.
    s.training_levels.fill(kCampLevel);
  } else {
    s.training_levels = state.facility_levels;
  }
  place_cards(state);
  place_partners(step.world, state);
  if (step.world.plays(rule_bit::races)) {
    state.race_slots = race_slots_compute(step.world.race_tables(), state);
  }
  s.step_values_a.fill(0);
  const u64 mask = legal_action_mask(step.world.modelled, step.world.rule_switch, state);
  deal_trainings(step.world, state, mask);
  s.venus_commands = spirit_offers(step.world, state, mask);
}

}  // namespace velmor::engines
