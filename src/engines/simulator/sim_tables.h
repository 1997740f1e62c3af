// The read-only tables a simulated career shares across its branches, and the world the step reads.
// Only the members the step reads so far are declared; the world model builds and fills them.
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engines/policy_tables/career_tables.h"
#include "engines/simulator/gm_residuals.h"

#include "platform/types.h"

namespace velmor::engines {

// One career target of the route, a copy of the race tables' route race: win a race of a group,
// reach a fan count, or run races of a grade, by a deadline turn.
struct RouteTarget {
  i64 condition_kind = 0;  // 0 a race of a group, 1 a fan count, 2 races of a grade, 3 other
  i64 condition_value = 0;
  i64 value_1 = 0;  // the worst place that counts (0: any, for kind 0)
  i64 value_2 = 0;  // the number of races a kind-2 target needs
  i64 id = 0;
  i64 race_set = 0;
  i64 scenario_group = 0;
  i64 sort = 0;
  i64 turn = 0;
  i64 race_type = 0;
  i64 determine_race = 0;
  i64 determine_flag = 0;
  i64 restrict_gain_id = 0;  // a program fixed for the target, when above 0
  i64 window_start = 0;      // results after this turn count
  bool operator==(const RouteTarget&) const = default;
};

// One race programme of the race tables, as far as the simulator reads it.
struct ProgramRow {
  i64 id = 0;
  i64 fan_set = 0;
  i64 grade = 0;  // 100 G1, 200 G2, 300 G3, 400 OP and lower classes above
  i64 distance = 0;
  i64 ground = 1;  // 1 turf, 2 dirt
  i64 runners = 0;
  i64 race_group = 0;
};

// The race tables the step reads: programmes by id and fans by place.
struct SimRaceTables {
  std::vector<ProgramRow> programs;                         // ascending by id
  std::vector<std::pair<i64, std::vector<i64>>> fan_count;  // fan set, fans by place from first
};
const ProgramRow* race_table_row(const SimRaceTables& tables, i64 program_id);

// The fitted logistic models of the race risk: whether a target race is passed, and whether an
// ordinary race is entered. The expected stat total at turn t is c0 + c1 t + c2 t^2.
struct RiskModel {
  std::vector<double> obj_w;
  std::vector<double> vol_w;
  std::array<double, 3> mean_stat_sum{};
};

// A goddess's tables at one level: her passive bonus, and the window her wisdom opens.
struct CrystalGroup {
  i64 chara_id = 0;
  i64 venus_level = 0;
  i64 passive_effect_group_id = 0;
  i64 active_effect_group_id = 0;
  i64 active_effect_turn = 0;
};
struct SpiritEffect {
  i64 effect_group_id = 0;
  i64 effect_type = 0;
  std::array<i64, 4> effect_values{};
};
struct GoddessTables {
  std::vector<CrystalGroup> crystal_groups;
  std::vector<SpiritEffect> spirit_effects;  // grouped by effect group, in each group's order

  const CrystalGroup* crystal_group(i64 chara_id, i64 level) const;
  // The effects of a group in order; empty when the group is unknown.
  std::vector<SpiritEffect> effects_of(i64 effect_group_id) const;
  // The passive effects of a goddess at her level.
  std::vector<SpiritEffect> level_effects(i64 chara_id, i64 level) const;
};

// One succession chara: a parent or a grandparent.
struct SuccessionRow {
  i64 chara_id = 0;
  i64 position = 0;
};
struct SuccessionRows {
  std::vector<SuccessionRow> rows;
};

// A deck card's skill bonus: amount per velocity skill learned, up to the cap.
struct CardSkillBonus {
  i64 amount = 0;
  i64 cap = 0;
};

// The deck's scenario tables.
struct SimDeckTable {
  i64 race_bonus_percent = 0;
  std::vector<CardSkillBonus> skill_bonus;  // by deck slot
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
};
// The card's row, or -1 without one.
i64 sim_card_row(const SimCardTable& table, i64 card_id);

// Card type of the pal cards.
constexpr i64 kPalCardType = 5;
i64 sim_card_type(const SimCardTable* table, i64 card_id);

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
constexpr u32 race_rewards_fixed = 0x8;
constexpr u32 pal_outing_rows = 0x20;
constexpr u32 pal_cards = 0x40;
constexpr u32 pal_chain = 0x80;
constexpr u32 rest_recovery = 0x100;
constexpr u32 failure_outcomes = 0x200;
constexpr u32 infirmary_draw = 0x400;
constexpr u32 partner_evaluations = 0x8000;
constexpr u32 motivation_boost = 0x8000000;
constexpr u32 races = 0x200000;
}  // namespace rule_bit

// What the step reads of the world.
struct SimWorld {
  u32 modelled = 0;
  u8 rule_switch = 0;  // 1: races need an open fan target
  u8 sim_mode = 1;
  i64 failure_event_default_option = 1;  // the option a training-failure event takes unasked
  std::shared_ptr<const GmResiduals> residuals;
  std::vector<ConditionOddsRow> condition_rules;
  RiskModel risk;
  std::shared_ptr<const SimRaceTables> race_tables;
  GoddessTables goddesses;
  // Which stats each training level's Grand Masters bonus reaches (non-zero: reaches).
  std::vector<std::array<i64, 5>> training_stat_rows;

  bool plays(u32 bit) const { return (modelled & bit) != 0; }
};

}  // namespace velmor::engines
