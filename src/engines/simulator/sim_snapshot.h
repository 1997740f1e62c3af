// The simulator's picture of one Grand Masters career turn as a game reply shows it. The step
// rewrites it turn by turn; cloning a state copies it whole.
#pragma once

#include <array>
#include <vector>

#include "platform/types.h"

namespace velmor::engines {

constexpr std::size_t kStatCount = 5;
constexpr std::size_t kGainSlotCount = 7;  // five stats, skill points, vital
constexpr std::size_t kDeckSlots = 6;
constexpr std::size_t kSpiritSlots = 16;
// One past the real training slots 0 to 4; card_training_slot starts out filled with the same
// value.
constexpr i64 kNoTrainingSlot = 5;

struct SimTraining {
  std::vector<i64> partner_ids;
  std::vector<i64> tip_partner_ids;
  i64 command_id = 0;
  i64 level = 0;
  std::array<i64, kGainSlotCount> gains{};
  i64 failure_rate = 0;
  std::array<i64, kGainSlotCount> bonus_gains{};
  bool is_enable = false;
  bool has_gain_list = false;

  bool operator==(const SimTraining&) const = default;
};

// A listed skill counts as learned even at level 0, because the state build raises its level to at
// least 1.
struct SkillLevel {
  i64 skill_id = 0;
  i64 level = 0;
  bool operator==(const SkillLevel&) const = default;
};

// The group and rarity together name one hint group of the skill book; a pair the book does not
// hold is dropped when the state is built.
struct SkillTip {
  i64 group_id = 0;
  i64 rarity = 0;
  i64 level = 0;
  bool operator==(const SkillTip&) const = default;
};

struct UpgradeCount {
  i64 condition_id = 0;
  i64 current_count = 0;
  i64 total_count = 0;
  bool operator==(const UpgradeCount&) const = default;
};

struct VenusCommand {
  i64 command_type = 0;
  i64 command_id = 0;
  i64 spirit_id = 0;
  bool is_boost = false;
  bool operator==(const VenusCommand&) const = default;
};

// A window of begin 10 and end 12 is in force on turns 10, 11 and 12.
struct VenusActiveEffect {
  i64 chara_id = 0;
  i64 effect_group_id = 0;
  i64 begin_turn = 0;
  i64 end_turn = 0;
  bool operator==(const VenusActiveEffect&) const = default;
};

struct SimSnapshot {
  i64 turn = 0;
  i64 playing_state = 0;
  // Divided by 100 this gives the character id used for route lookup: 105201 becomes 1052.
  i64 card_id = 0;
  i64 motivation = 3;
  i64 vital = 0;
  i64 max_vital = 100;
  i64 fans = 0;
  i64 skill_point = 0;
  std::array<i64, kStatCount> stats{};
  std::array<i64, kStatCount> max_stats{1200, 1200, 1200, 1200, 1200};
  i64 talent_level = 0;
  i64 rarity = 0;
  i64 proper_distance_short = 7;
  i64 proper_distance_mile = 7;
  i64 proper_distance_middle = 7;
  i64 proper_distance_long = 7;
  i64 proper_ground_turf = 7;
  i64 proper_ground_dirt = 7;
  i64 proper_running_style_nige = 7;
  i64 proper_running_style_senko = 7;
  i64 proper_running_style_sashi = 7;
  i64 proper_running_style_oikomi = 7;
  // 1 to 4 name a style; any other value, such as the default 0, leaves the choice to the
  // aptitudes above unless the build context names one.
  i64 race_running_style = 0;
  std::vector<i64> chara_effect_ids;
  // With no positive id here, the race rules look up the character's own route instead.
  std::vector<i64> route_race_ids;
  std::vector<SkillLevel> skills;
  std::vector<SkillTip> skill_tips;
  std::vector<UpgradeCount> skill_upgrades;
  // Position p in the deck, counted from 0, appears in eval_target_ids as p + 1.
  std::array<i64, kDeckSlots> support_card_ids{};
  std::array<i64, kDeckSlots> support_card_exp{};
  // The next four lists run in parallel: one index means the same target in each. The state build
  // accepts lists of unequal length and reads a missing entry as 0 or false.
  std::vector<i64> eval_target_ids;
  std::vector<i64> evaluations;
  std::vector<bool> eval_is_outing;
  std::vector<i64> outing_steps;
  // Held to 1 to 5 by the state build, which also copies them into the facility levels.
  std::array<i64, kStatCount> training_levels{1, 1, 1, 1, 1};
  std::array<i64, kDeckSlots> card_training_slot{5, 5, 5, 5, 5, 5};
  std::array<i64, kStatCount> step_values_a{};
  std::array<i64, kDeckSlots> step_values_b{};
  std::array<SimTraining, kStatCount> trainings{};
  i64 partner_102_slot = 0;
  i64 partner_103_slot = 0;
  std::array<bool, 4> command_enabled{};  // command types 3, 4, 7, 8
  u8 venus_race_wins = 0;
  bool venus_commands_present = false;
  std::array<i64, kSpiritSlots> spirit_ids{};
  std::array<i64, kSpiritSlots> spirit_effect_group_ids{};
  std::array<i64, 3> venus_levels{};
  std::vector<VenusCommand> venus_commands;
  std::vector<VenusActiveEffect> venus_active_effects;

  bool operator==(const SimSnapshot&) const = default;
};

// The effect groups in force at the snapshot's turn, in stored order (both ends of a window count).
std::vector<i64> active_effect_groups_at_turn(const SimSnapshot& snapshot);

}  // namespace velmor::engines
