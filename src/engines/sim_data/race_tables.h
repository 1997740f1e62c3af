// The race tables that ship with the program: the programs and the turns they are held at, the
// characters' program groups, fan counts by place, the career routes and their races, the card
// levels and race bonuses, the goal alternatives, the reward cells and the fan formula's fitted
// expectation. Built once per process on first use and shared read-only.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/sim_data/route_race.h"
#include "platform/types.h"

namespace velmor::engines {

struct ProgramRow {
  i64 id = 0, base = 0, group = 0, instance = 0, perm = 0, month = 0, half = 0, random_group = 0,
      grade_rate = 0, recommend_class = 0, filly = 0, need_fans = 0, fan_set = 0, reward_set = 0,
      entry_decrease = 0, grade = 0, distance = 0, ground = 0, runners = 0, race_group = 0,
      race_id = 0;
  bool operator==(const ProgramRow&) const = default;
};

struct RouteRow {
  i64 id = 0, scenario_id = 0, chara_id = 0, race_set = 0, condition_set = 0, priority = 0;
};

struct RestrictTurn {
  i64 chara_id = 0, turn = 0, gain_id = 0;
};

// Eleven slots at card levels 1, 5, 10, ..., 50; -1 where there is no value.
struct CardRow {
  i64 rarity = 0;
  std::array<i64, 11> race_bonus_points{};
  std::array<i64, 11> fan_bonus_points{};
  i64 unique_lv = 0;
  i64 unique_race_bonus = 0;
  i64 unique_fan_bonus = 0;
};

struct AlternativeOption {
  std::vector<i64> goals;
  i64 flag = 0;
  i64 generate = 0;
};
struct AlternativeGoal {
  std::vector<AlternativeOption> options;
  i64 chara = 0;
  i64 sort = 0;
  i64 after_sort = 0;
};

struct RewardCellKey {
  bool is_goal = false;
  std::string grade;  // "Debut" ... "G1"
  std::string place;  // "1" ... "5", "6+"
  auto operator<=>(const RewardCellKey&) const = default;
};
struct RewardCell {
  i64 stats_raised = 0;
  i64 base_stat = 0;
  i64 base_sp = 0;
};

struct WinChanceCoefficients {
  double c0 = 0, stat = 0, apt_b = 0, apt_c = 0, apt_d = 0, g1 = 0, optional = 0, mood_le_3 = 0,
         style_le_b = 0;
};

enum class StoryRewardMode : u8 { add, replace };
struct StoryReward {
  i64 chara = 0;
  StoryRewardMode mode = StoryRewardMode::add;
  std::array<i64, 5> stats{};
  i64 sp = 0;
  i64 n = 0;
};

// The fan formula's constants, percent of the base fans by the result's A and S levels.
inline constexpr std::array<i64, 5> kFanAWin = {0, 2, 4, 6, 9};
inline constexpr std::array<i64, 5> kFanAPlace2To5 = {9, 6, 4, 2, 0};
inline constexpr std::array<i64, 5> kFanS = {0, 2, 3, 5, 8};

struct RaceFanTable {
  double expected_win_ordinary = 0;  // the mean A+S percent of a win in an ordinary race
};

struct RaceTables {
  std::vector<ProgramRow> programs;
  std::unordered_map<i64, std::size_t> program_index;
  std::array<std::vector<std::size_t>, 79> programs_by_turn;
  std::unordered_map<i64, std::vector<std::pair<i64, i64>>> chara_program;
  std::unordered_map<i64, std::vector<i64>> fan_count;
  std::vector<RouteRow> routes;
  std::vector<RestrictTurn> restrict_turn;
  std::unordered_map<i64, RouteRace> route_races;
  std::vector<std::pair<i64, i64>> sprace;
  std::unordered_map<i64, std::vector<i64>> card_levels;
  std::unordered_map<i64, CardRow> cards;
  std::vector<AlternativeGoal> alternatives;
  RaceFanTable fans;
  std::map<RewardCellKey, RewardCell> reward_cells;
  std::vector<i64> stat_sum_median;  // index 0 is turn 1
  std::vector<std::pair<i64, i64>> optional_energy_at_reward;
  WinChanceCoefficients p_first_apt;
  std::unordered_map<i64, StoryReward> story_rewards;
};

// The tables of the built-in documents, built on the first call; a document that does not read
// stops the program, since it is part of it.
const RaceTables& race_tables();

struct RaceDocuments {
  std::string_view programme;
  std::string_view rewards;
  std::string_view fans;
};
Outcome<RaceTables> race_tables_parse(const RaceDocuments& documents);
Outcome<RaceFanTable> race_fans_table_parse(std::string_view text);

const ProgramRow* race_table_row(const RaceTables& tables, i64 program_id);
const ProgramRow* race_table_row(i64 program_id);
// The turns a program is held at; none for a program not on the calendar.
std::vector<i64> program_turns(const ProgramRow& row);

}  // namespace velmor::engines
