// The read-only tables a simulated career shares across its branches, and the world the step reads.
// Only the members the step reads so far are declared; the world model builds and fills them.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engines/gm_race/race_model.h"
#include "engines/policy_tables/career_tables.h"
#include "engines/sim_data/event_pool_queries.h"
#include "engines/sim_data/route_race.h"
#include "engines/sim_data/succession_rows.h"
#include "engines/simulator/gm_residuals.h"

#include "platform/types.h"

namespace velmor::engines {

struct GmWorldModel;
struct RaceTables;
struct GmFieldModel;
class SupportTableSource;

// One career target of the route: a copy of the route race, with the turn after which results
// count toward it.
using RouteTarget = RouteRace;

// The succession charas of the career, parents first.
struct SuccessionRows {
  std::vector<SuccessionRow> rows;
};

// A deck card's skill bonus: amount per velocity skill learned, up to the cap.
struct CardSkillBonus {
  i64 amount = 0;
  i64 cap = 0;
};

// A deck card's hints: the hint groups it may bring (lists of (skill group, rarity)), its hint
// level bonus, the bonus it adds to a training it gives hints on, and whether it gives hints.
struct DeckCardRow {
  std::vector<std::vector<std::pair<i64, i64>>> hint_options;
  i64 hint_level = 0;
  std::array<i64, 6> bonus{};  // five stats, skill points
  i64 hint_bonus_percent = 0;  // raises the chance of bringing a hint
  u8 hint_giving = 0;
  u8 extra_weight = 0;
};

// The deck's scenario tables.
struct SimDeckTable {
  i64 race_bonus_percent = 0;
  std::vector<CardSkillBonus> skill_bonus;       // by deck slot
  std::vector<std::pair<i64, i64>> event_bonus;  // by deck slot: vital and effect percent
  std::vector<DeckCardRow> cards;                // by deck slot
  // The trainee's, in list order; a row's rule flag marks a story that closes its turn.
  std::vector<ScheduledEvent> scheduled_events;
  // Each deck card's chain and character events, by deck slot; the trainee's random events.
  std::vector<DeckEventLists> deck_events;
  std::vector<EventOptionStats> random_events;
};

// What the Grand Masters effect windows read of a card row: under group 401 a card that reached
// its unlock level loses its per-level value for each level its training lacks to the top; under
// group 421 a group card adds its value to the wit training's energy.
struct GmCardRow {
  i64 unlock_level = 0;
  double per_level_value = 0;
  i64 support_type = 0;
  i64 effect_id = 0;
  double value_421 = 0;
};

// The support cards' numeric tables for the current deck.
struct SimCardTable {
  std::vector<i64> row_of_card;    // indexed by card id, clamped to the last entry
  std::vector<i64> card_types;     // indexed by row; a row beyond it is type 0
  TrainingTable training;          // the training arithmetic's card and training rows
  std::vector<GmCardRow> gm_rows;  // by row
  i64 training_level_count = 25;   // five levels of each training
  // Where a card stands on the board, by row: the condition a group card is linked to, its
  // level thresholds (a row of the matrix), the level its unique effect needs, its specialty rate
  // and the unique effect's specialty bonus.
  std::vector<i64> link_ids;
  std::vector<i64> threshold_rows;
  std::vector<i64> threshold_matrix;
  i64 threshold_columns = 0;
  std::vector<i64> unique_unlock_levels;
  std::vector<double> specialty_rates;
  std::vector<double> unique_specialty_bonus;
};
// The card's row, or -1 without one.
i64 sim_card_row(const SimCardTable& table, i64 card_id);

// Card type of the pal cards.
constexpr i64 kPalCardType = 5;
i64 sim_card_type(const SimCardTable* table, i64 card_id);

// What one pal outing gives: an amount for as many random stats, hints, the five stats, skill
// points, energy, a further gain, the bond and the mood.
struct PalOutingRow {
  i64 spread_amount = 0;
  i64 spread_count = 0;
  std::vector<std::pair<i64, i64>> hints;  // (skill group, rarity), one level each
  std::array<i64, 5> stats{};
  i64 skill_points = 0;
  i64 vital = 0;
  i64 further = 0;
  i64 bond = 0;
  i64 motivation = 0;
};
// One outing of a card: its row, and a second row that replaces it unless a draw passes p.
struct PalOutingStep {
  PalOutingRow success;
  double variant_chance = 0;
  std::optional<PalOutingRow> variant;
};
struct PalOutingCard {
  i64 card_id = 0;
  i64 outings = 0;
  std::vector<PalOutingStep> steps;  // by outing index
};
struct PalOutingTable {
  std::vector<PalOutingCard> cards;
  PalOutingCard fallback;  // for any other card

  const PalOutingCard& card(i64 card_id) const;
};

// The odds of a condition coming or going on a turn of one kind (its letter).
struct ConditionOdds {
  i64 condition_id = 0;
  double onset = 0;
  double cure = 0;
};
struct ConditionOddsRow {
  char letter = 'T';
  std::vector<ConditionOdds> entries;
};

// The fixed rules the step plays, one bit each: the world's "modelled" mask.
namespace rule_bit {
constexpr u32 goddess_race_rewards = 0x1;
constexpr u32 goddess_choice = 0x2;
constexpr u32 finale_result = 0x4;
constexpr u32 race_rewards_fixed = 0x8;
constexpr u32 training_card_bonus = 0x10;
constexpr u32 pal_outing_rows = 0x20;
constexpr u32 pal_cards = 0x40;
constexpr u32 pal_chain = 0x80;
constexpr u32 rest_recovery = 0x100;
constexpr u32 failure_outcomes = 0x200;
constexpr u32 infirmary_draw = 0x400;
constexpr u32 hints = 0x800;
constexpr u32 support_cards = 0x1000;
constexpr u32 trainee_random_events = 0x2000;
constexpr u32 after_target_events = 0x80000;
constexpr u32 one_time_event = 0x2000000;
constexpr u32 partner_evaluations = 0x8000;
constexpr u32 post_race_events = 0x400000;
constexpr u32 random_events = 0x800000;
constexpr u32 outing_events = 0x1000000;
constexpr u32 turn_55_event = 0x10000;
constexpr u32 inheritance = 0x40000;
constexpr u32 factor_odds = 0x10000000;
constexpr u32 finale_extra = 0x20000;
constexpr u32 motivation_boost = 0x8000000;
constexpr u32 finale_bond_bonus = 0x20000000;
constexpr u32 card_hint_bonus = 0x100000;
constexpr u32 races = 0x200000;
constexpr u32 fan_story = 0x4000000;
}  // namespace rule_bit

// What the step reads of the world.
struct SimWorld {
  u32 modelled = 0;
  u8 rule_switch = 0;  // 1: races need an open fan target
  u8 sim_mode = 1;
  i64 failure_event_default_option = 1;  // the option a training-failure event takes unasked
  std::shared_ptr<const GmResiduals> residuals;
  std::vector<ConditionOddsRow> condition_rules;
  // The world model's fitted tables and master rows; the race tables the races read.
  std::shared_ptr<const GmWorldModel> model;
  std::shared_ptr<const RaceTables> races;
  // The fitted race outcome and field models, and where each skill can fire.
  std::shared_ptr<const GmRaceModel> race_model;
  std::shared_ptr<const GmFieldModel> field_model;
  std::shared_ptr<const std::unordered_map<i64, SkillActEntry>> skill_activation;
  PalOutingTable pal_outings;
  // The base support-card tables and the copies made of them for decks.
  std::shared_ptr<SupportTableSource> support_source;

  const GmWorldModel& gm() const;
  const RaceTables& race_tables() const;
  const GmRaceModel& race_outcome_model() const;

  bool plays(u32 bit) const { return (modelled & bit) != 0; }
};

}  // namespace velmor::engines
