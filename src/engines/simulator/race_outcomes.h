// The race sums the simulator shares: the chance of passing a target race and of entering an
// ordinary one, the reward of a race run without the race model, and whether a route target is met.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engines/sim_data/race_tables.h"
#include "engines/simulator/sim_rng.h"
#include "engines/simulator/sim_state.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

std::string_view race_grade_label(i64 grade);

struct RaceRewardGains {
  std::array<i64, kStatCount> stats{};
  i64 skill_points = 0;
};
// place is 0-based (0 the win; 4 and beyond pay alike); boosted while effect group 401 runs.
RaceRewardGains race_reward_gains(i64 grade, i64 place, i64 race_bonus, bool boosted,
                                  const std::array<std::size_t, kStatCount>& stat_order);

// The fitted chance that the trainee passes this target race.
double target_race_pass_chance(const SimWorld& world, const SimState& state,
                               const TargetRaceEntry& entry);
// Whether an ordinary race is entered: one draw of the rng against the volatility model.
bool vol_model_chance(SimRng& rng, const SimWorld& world, const SimState& state);

// The reward of a result, by whether the race is a career goal, its grade and the place.
std::optional<RewardCell> race_reward_cell(const RaceTables& tables, bool goal, i64 grade,
                                           i64 place);
// The fans of a result: base fans F, A and S bonus percents, the trainee's fan bonus percent.
i64 fans_of_result(i64 base_fans, i64 a_percent, i64 s_percent, i64 fan_bonus);
// The fans a win is expected to bring before it is run, at the tables' mean bonus of a win.
double expected_win_fans(const RaceTables& tables, i64 fan_set, i64 fan_bonus);

// The fans paid for a place of a fan set; 0 when the set is unknown or too short.
i64 race_fans_for_place(const RaceTables& tables, i64 fan_set, i64 place);
// The races of the history inside the target's window, up to the limit turn, that count for it.
i64 count_target_races(const RaceTables& tables, const RouteTarget& target,
                       const std::vector<RaceRun>& history, i64 limit_turn);
bool route_target_met(const RaceTables& tables, const RouteTarget& target,
                      const std::vector<RaceRun>& history, i64 fans);

}  // namespace velmor::engines
