// The game's training arithmetic: for each of the five trainings of a turn, the gain of every
// stat, the skill points, the energy change and the failure rate, from the cards standing on it
// (their levels, bonds and effects), the trainee's motivation, conditions, growth, energy and
// stats, and the facility level. Read by the engine state when the reply's preview belongs to
// another turn, and by the career simulator for simulated turns.
#pragma once

#include <array>
#include <span>

#include "engines/policy_tables/career_tables.h"

namespace velmor::engines {

// What the model reads of a trainee; a missing entry reads 0.
struct TrainingView {
  std::span<const i64> stats, stat_caps, chara_effect_ids, card_ids, card_exp, bond_targets, bonds,
      friendship_stacks, training_levels, card_command, other_partners;
  i64 turn = 0;
  i64 card_id = 0;
  i64 vital = 0;
  i64 max_vital = 0;
  i64 motivation = 3;
  i64 fans = 0;
};

struct TrainingOptions {
  i64 fail_cap = 100;             // the highest rate in the condition-adjusted mode
  i64 gain_cap = 0;               // from 1: the cap of every raw gain and of the skill points
  bool exact_failure = false;     // the failure product in exact 128-bit integers
  bool half_round_up = false;     // a halved part of 0 above 1200 counts 1
  bool force_friendship = false;  // every present card is in friendship
  bool condition_failure = false;
  bool passion_wiz = false;  // pal cards in their passion count for the wit recovery
};

struct TrainingForecast {
  // Per command: the five effective stat gains, skill points, energy change.
  std::array<std::array<i64, 7>, kTrainingCommands> gains{};
  std::array<i64, kTrainingCommands> failure_rates{};
  // Per command: the raw stat gains, before the 1200 rule and the caps.
  std::array<std::array<i64, 5>, kTrainingCommands> raw_gains{};
};

TrainingForecast training_gain_model(const TrainingView& view, const TrainingTable& table,
                                     const TrainingOptions& options,
                                     const std::array<double, kTrainingCommands>& extra_effect);

// A card's level: how many of its rarity's experience thresholds it has reached, at least 1.
i64 support_card_level(const TrainingTable& table, i64 card_row, i64 exp);

// The unique-effect value of one type (1..8, 19, 27, 28, 30, 112, 113) at a card row, 0 otherwise.
double support_effect_base(const TrainingTable& table, i64 type, i64 card_row);

}  // namespace velmor::engines
