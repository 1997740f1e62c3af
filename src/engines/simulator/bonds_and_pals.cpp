// Between turns the deck's cards do more than train: a card's bond may rise by 5, a pal card may
// open its outings with its unlock event, the pal cards give a year-end event at turn 24, and some
// pal events start the trainee's timed conditions. Every chance is a keyed draw of its own site.
// The step plays this only where the fitted document lists the support cards' gains, or the pal
// cards, as modelled; elsewhere the residual rows carry what the cards gave.
#include <algorithm>
#include <limits>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/card_event_outcome.h"
#include "engines/simulator/goddess_effects.h"
#include "engines/simulator/skill_hints.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr u32 kBondSite = 0x09;
constexpr u32 kUnlockSite = 0x0a;
constexpr u32 kSpreadSite = 0x15;
constexpr u32 kLevelSite = 0x14;
// Each pal event draws its spread from its base plus 8 times the deck position and takes at most
// four draws, so neighbouring cards do not share one. Slot 2 starts at 128 for its unlock and at
// 176 at year end; card_chain_events.cpp counts from 64 on the same site.
constexpr u32 kYearEndBase = 160;
constexpr u32 kUnlockBase = 112;
constexpr u32 kPositionStride = 8;
constexpr i64 kYearEnd = 24;
constexpr i64 kBondStep = 5;
constexpr i64 kBondEffect = 10;
constexpr i64 kPalCondition = 102;

// Bond gain chances: entries 0-2 by period for a card on the trained training, 3-5 elsewhere,
// 6-8 after a rest, 9 + the result kind after another step that was no successful training.
using BondTable = std::array<double, 20>;
constexpr BondTable kPoolTable{0.0134, 0.0076, 0.0062, 0.005,  0.0118, 0.0033, 0.0,
                               0.0096, 0.0,    0.0063, 0.0,    0.0042, 0.0265, 0.0118,
                               0.0039, 0.0,    0.0,    0.0088, 0.0,    0.0075};
constexpr BondTable kHintTable{0.0347, 0.026,  0.0172, 0.0371, 0.03,   0.0188, 0.0422,
                               0.0288, 0.0201, 0.0283, 0.0206, 0.0307, 0.028,  0.0284,
                               0.0222, 0.0099, 0.0,    0.0239, 0.0152, 0.0215};
// Differs from kHintTable in its first three entries alone, the chances of a card on the trained
// training.
constexpr BondTable kVariantTable{0.1366, 0.1286, 0.1017, 0.0371, 0.03,   0.0188, 0.0422,
                                  0.0288, 0.0201, 0.0283, 0.0206, 0.0307, 0.028,  0.0284,
                                  0.0222, 0.0099, 0.0,    0.0239, 0.0152, 0.0215};
constexpr BondTable kPlainTable{0.222, 0.198, 0.176, 0.092, 0.064, 0.056, 0.096,
                                0.068, 0.048, 0.095, 0.06,  0.065, 0.363, 0.034,
                                0.048, 0.05,  0.0,   0.095, 0.0,   0.05};

struct OddsRow {
  i64 below;
  double p;
};
constexpr i64 kNoLimit = std::numeric_limits<i64>::max();
constexpr std::array<OddsRow, 3> kRuleHighOdds{{{60, 0.0647}, {80, 0.172}, {kNoLimit, 0.3125}}};
constexpr std::array<OddsRow, 2> kRuleOdds{{{60, 0.0514}, {kNoLimit, 0.25}}};
constexpr std::array<OddsRow, 3> kChainOdds{{{35, 0.024}, {60, 0.055}, {kNoLimit, 0.367}}};
constexpr std::array<OddsRow, 3> kVariantChainOdds{{{35, 0.0}, {60, 0.075}, {kNoLimit, 0.25}}};
constexpr std::array<OddsRow, 4> kPlainOdds{
    {{20, 0.033}, {40, 0.054}, {60, 0.063}, {kNoLimit, 0.5}}};

// The first row whose limit lies above the bond decides, so limits must rise from row to row: with
// kRuleOdds a bond of 59 gives 0.0514 and a bond of 60 gives 0.25. The closing kNoLimit row takes
// what is left.
template <std::size_t N>
double odds(const std::array<OddsRow, N>& rows, i64 bond) {
  for (const OddsRow& row : rows) {
    if (bond < row.below) return row.p;
  }
  return 0;
}

struct Hint {
  i64 group;
  i64 rarity;
  i64 levels;
};

// A pal card's event: what it gives, its skill hints, and whether it starts condition 102.
struct PalEvent {
  CardEventOutcome outcome;
  std::vector<Hint> hints;
  bool condition_102 = false;
};

struct PalRecord {
  bool high_odds = false;
  PalEvent unlock;
  PalEvent year_end;
};

CardEventOutcome gains(std::array<i64, 5> stats, i64 skill_points, i64 vital, i64 bond,
                       i64 max_vital = 0) {
  CardEventOutcome o;
  o.stats = stats;
  o.skill_points = skill_points;
  o.vital = vital;
  o.max_vital = max_vital;
  o.bond = bond;
  return o;
}

// An id that is not listed gets the default record, not an empty one, so callers must first settle
// that the slot holds a pal card: year_end_events asks pal_settled, and pal_unlocks asks for
// outings left.
PalRecord pal_record(i64 card) {
  switch (card) {
    case 10021:
    case 30021:
      return {false,
              {gains({0, 0, 0, 0, 5}, 0, 10, 5)},
              {gains({15, 0, 0, 0, 0}, 0, 10, 5), {{20161, 1, 3}}}};
    case 10022:
    case 20021:
      return {false, {gains({}, 15, 20, 5)}, {gains({0, 0, 0, 0, 15}, 15, 0, 5), {{20162, 1, 3}}}};
    case 10074:
    case 30080: {
      CardEventOutcome year_end = gains({}, 0, 10, 5);
      year_end.spread_amount = 10;
      year_end.spread_count = 2;
      return {false, {gains({}, 0, 10, 10, 4)}, {year_end, {{20159, 1, 3}}}};
    }
    case 10083:
    case 30052:
      return {false,
              {gains({7, 0, 0, 7, 0}, 0, 15, 5)},
              {gains({10, 0, 0, 0, 0}, 0, 0, 5), {{20152, 1, 1}, {20153, 1, 1}}}};
    case 30067:
      return {true,
              {gains({5, 0, 0, 0, 15}, 5, 0, 5)},
              {gains({10, 0, 0, 0, 20}, 10, 0, 5), {{20111, 1, 1}}}};
    case 30081:
      return {true,
              {gains({6, 5, 5, 0, 0}, 0, 0, 5)},
              {gains({7, 7, 7, 0, 0}, 0, 0, 5), {{20035, 1, 1}}}};
    case 30137:
      // The empty braces are the hint list, which must stand there so that `true` reaches
      // condition_102.
      return {true,
              {gains({5, 5, 5, 5, 5}, 10, 0, 5), {}, true},
              {gains({}, 30, 15, 5), {{20157, 1, 1}, {20255, 1, 3}}}};
    case 10060:
    case 30036:
    default:
      return {false, {gains({0, 0, 0, 15, 0}, 0, 0, 5)}, {gains({0, 10, 0, 5, 0}, 0, 0, 5), {}}};
  }
}

bool chance(const SimState& state, u32 site, u32 sub, double p) {
  SimRng rng = step_rng(state, site, sub);
  return sim_rng_chance(rng, p);
}

// The 435 split: 3, 4, 5 and 6 turns weighed 241, 101, 60 and 33.
i64 condition_duration(const SimState& state, u32 site, u32 sub) {
  SimRng rng = step_rng(state, site, sub);
  // The uniform draw is stretched to 435 and cut at 241, 342 and 402. A draw of 0.9 gives 391.5,
  // which is 49.5 past 342 and so under 60: 5 turns.
  const double u = sim_rng_uniform(rng) * 435;
  if (u < 241) return 3;
  if (u - 241 < 101) return 4;
  if (u - 342 < 60) return 5;
  return 6;
}

bool pal_type(const SimState& state, i64 card) {
  return card == 30137 || card == 30067 || card == 30081 ||
         sim_card_type(state.support_tables.get(), card) == kPalCardType;
}

// Carries results between the parts of the phase: unlock_with_event notes a duration here, and
// condition_onsets writes it to the state after the unlocks have been played. An empty optional
// means that no condition starts.
struct Phase {
  StepContext& step;
  bool chain_rule = false;  // card 30137's own rules, with the card in the deck
  std::optional<i64> condition_102_onset;
  std::array<std::optional<i64>, kDeckSlots> card_durations{};
};

// The order decides when several rules are on: support cards with fitted events win over hints
// with a skill book, and the mode is asked when neither holds. A rule bit without its part of the
// model falls through.
const BondTable& bond_table(const StepContext& step) {
  const GmWorldModel* gm = step.world.model.get();
  if (step.world.plays(rule_bit::support_cards) && gm != nullptr && gm->events) return kPoolTable;
  if (step.world.plays(rule_bit::hints) && gm != nullptr && gm->skill_book) return kHintTable;
  if (step.world.sim_mode != 0) return kVariantTable;
  return kPlainTable;
}

bool bond_effect_active(const StepContext& step) {
  const GmWorldModel* gm = step.world.model.get();
  if (gm == nullptr) return false;
  for (const i64 group : active_effect_groups_at_turn(step.state.snapshot)) {
    const auto effects = gm->spirit_effects.find(group);
    if (effects == gm->spirit_effects.end()) continue;
    for (const SpiritEffect& effect : effects->second) {
      if (effect.effect_type == kBondEffect) return true;
    }
  }
  return false;
}

double bond_chance(const Phase& phase, const BondTable& table, std::size_t slot, bool effect_10) {
  const StepContext& step = phase.step;
  const SimSnapshot& s = step.state.snapshot;
  // Turns 1 to 12 are period 0, 13 to 24 period 1 and everything from 25 on period 2; a turn below
  // 1 counts as period 0.
  const auto period =
      static_cast<std::size_t>(std::min<i64>(std::max<i64>(step.start.turn - 1, 0) / 12, 2));
  const auto result = static_cast<std::size_t>(step.outcome.result);
  double p = 0;
  if (step.outcome.non_training) {
    p = step.outcome.result == StepResultKind::rest ? table[6 + period]
                                                    : table[std::min<std::size_t>(9 + result, 19)];
  } else if (phase.chain_rule && step.start.card_30137_slot == slot &&
             step.start.card_30137_on_training) {
    // Card 30137 standing on the training gets no rise here under its own rules. This must be
    // asked before the general case below, which could give it table[period].
    p = 0;
  } else if (s.card_training_slot[slot] == static_cast<i64>(step.outcome.training_slot)) {
    p = effect_10 ? 0 : table[period];
  } else {
    p = table[3 + period];
  }
  const GmWorldModel* gm = step.world.model.get();
  // With support cards played and fitted events present, this phase leaves bond rises to the pal
  // cards; for other cards the chance is wiped whichever branch set it.
  if (step.world.plays(rule_bit::support_cards) && gm != nullptr && gm->events &&
      !pal_type(step.state, s.support_card_ids[slot])) {
    p = 0;
  }
  return p;
}

void bond_gains(Phase& phase) {
  SimState& state = phase.step.state;
  const BondTable& table = bond_table(phase.step);
  const bool effect_10 = bond_effect_active(phase.step);
  u32 sub = 0;
  for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
    if (state.snapshot.support_card_ids[slot] == 0) continue;
    const double p = bond_chance(phase, table, slot, effect_10);
    // `sub` moves on for each occupied slot even where p is 0, so a card's draw does not depend on
    // how the cards before it fared. Empty slots are not counted, so it is not the deck position.
    if (chance(state, kBondSite, sub++, p) && !state.snapshot.evaluations.empty()) {
      raise_partner_bond(state.snapshot, slot, kBondStep);
    }
  }
}

// The spread is settled first because apply_card_event_outcome does not read the spread fields.
// Hints land last and are dropped where the model has no skill book.
void land_pal_event(Phase& phase, std::size_t slot, const PalEvent& event, u32 spread_base,
                    i64 extra_percent) {
  SimState& state = phase.step.state;
  const CardEventOutcome spread = spread_gain_over_stats(event.outcome, state, spread_base);
  apply_card_event_outcome(state, spread, slot, extra_percent);
  const GmWorldModel* gm = phase.step.world.model.get();
  if (gm == nullptr || !gm->skill_book) return;
  for (const Hint& hint : event.hints) {
    hint_add(state.skill_state, *gm->skill_book, hint.group, hint.rarity, hint.levels);
  }
}

void year_end_events(Phase& phase) {
  const SimState& state = phase.step.state;
  for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
    if (!phase.step.start.pal_settled[slot]) continue;
    const PalRecord record = pal_record(state.snapshot.support_card_ids[slot]);
    // The extra percent is 0: unlike an unlock event, a year-end event takes no goddess bonus.
    land_pal_event(phase, slot, record.year_end,
                   kYearEndBase + kPositionStride * static_cast<u32>(slot), 0);
  }
}

void unlock_with_event(Phase& phase, std::size_t slot, u32 sub) {
  StepContext& step = phase.step;
  SimState& state = step.state;
  const i64 card = state.snapshot.support_card_ids[slot];
  const PalRecord record = pal_record(card);
  double p = 0;
  // Stage and bond come from the start of the step, so a rise from bond_gains just before does not
  // count yet. At any stage but 1 the chance stays 0, though the sub-index is spent all the same.
  if (step.start.card_stage[slot] == 1) {
    const i64 bond = step.start.partner_bonds[slot];
    p = card == 30137 || record.high_odds ? odds(kRuleHighOdds, bond) : odds(kRuleOdds, bond);
  }
  if (!chance(state, kUnlockSite, sub, p)) return;
  state.card_unlocked[slot] = 1;
  const i64 extra = step.world.model ? goddess_event_bonus(*step.world.model, state) : 0;
  land_pal_event(phase, slot, record.unlock, kUnlockBase + kPositionStride * static_cast<u32>(slot),
                 extra);
  if (record.unlock.condition_102 && phase.chain_rule && !step.start.condition_102 &&
      !phase.condition_102_onset) {
    phase.condition_102_onset = condition_duration(state, kSpreadSite, 2);
  }
  if ((card == 30067 || card == 30081) && !step.start.special_condition[slot] &&
      !phase.card_durations[slot]) {
    // The offset 20 steps around 16 to 18, which card_chain_events.cpp uses per position on the
    // same site. Slot 1 draws with 28 here, beside 24 to 26 there.
    phase.card_durations[slot] =
        condition_duration(state, kLevelSite, 20 + kPositionStride * static_cast<u32>(slot));
  }
}

void pal_unlocks(Phase& phase) {
  StepContext& step = phase.step;
  SimState& state = step.state;
  const bool rule = step.world.plays(rule_bit::pal_cards);
  // Year-end events land before the unlocks of the same turn, so an unlock event is applied to
  // stats, vital and bonds that they have already changed.
  if (rule && step.start.turn == kYearEnd) year_end_events(phase);
  u32 sub = 0;
  for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
    // Slots skipped here take no sub-index: with locked pals at slots 1 and 4 the draws are 0 and
    // 1, and once slot 1 is open slot 4 draws with 0.
    if (state.card_unlocked[slot] != 0 || state.pal_outings_left[slot] <= 0) continue;
    if (rule) {
      unlock_with_event(phase, slot, sub++);
      continue;
    }
    // Without the pal rule an unlock merely opens the outings and gives nothing. The odds use the
    // bond as it stands now, after bond_gains, or 0 when the card has no evaluation entry.
    const i64 card = state.snapshot.support_card_ids[slot];
    const auto bond_at = partner_evaluation_index(state.snapshot, slot);
    const i64 bond = bond_at ? state.snapshot.evaluations[*bond_at] : 0;
    const double p = card != 30137              ? odds(kPlainOdds, bond)
                     : step.world.sim_mode != 0 ? odds(kVariantChainOdds, bond)
                                                : odds(kChainOdds, bond);
    if (chance(state, kUnlockSite, sub++, p)) state.card_unlocked[slot] = 1;
  }
}

void condition_onsets(Phase& phase) {
  SimState& state = phase.step.state;
  std::vector<i64>& conditions = state.snapshot.chara_effect_ids;
  if (phase.chain_rule && !phase.step.start.condition_102 && phase.condition_102_onset) {
    conditions.push_back(kPalCondition);
    state.condition_102_turns = *phase.condition_102_onset;
  }
  for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
    const i64 card = state.snapshot.support_card_ids[slot];
    if ((card != 30067 && card != 30081) || !phase.card_durations[slot] ||
        phase.step.start.special_condition[slot]) {
      continue;
    }
    const i64 condition = card == 30067 ? 101 : 100;
    // A condition already present is not listed twice, but the slot's turns are set anew either
    // way.
    if (!has_condition(state.snapshot, condition)) conditions.push_back(condition);
    state.card_effect_turns[slot] = *phase.card_durations[slot];
  }
}

}  // namespace

// Either rule lets the phase run, and each part then picks its own table or branch. Bonds go first
// because the plain unlock odds read them after the rise; conditions go last because the unlocks
// supply their durations.
void step_bonds_and_pals(StepContext& step) {
  if (!step.world.plays(rule_bit::support_cards) && !step.world.plays(rule_bit::pal_cards)) return;
  Phase phase{step, step.start.pal_chain_rule};
  bond_gains(phase);
  pal_unlocks(phase);
  condition_onsets(phase);
}

}  // namespace velmor::engines
