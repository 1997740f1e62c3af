// Two hand-written rules that may take a Command-screen decision away from GM-24: the fan-goal
// rush runs a race when a fan goal falls due within a few turns, and the stamina rule trains
// stamina when the trainee will lack the stamina for the next long goal race. Beside them, the
// streak check that keeps GM-24 from racing three or more times in a row unless every race is G1.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engines/grand_masters_model/gm_layouts.h"
#include "engines/sim_data/race_tables.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

using GmActionMask = std::array<bool, kGm24Actions>;

// A package's rule layer: the fan-goal rush (byte 0), two fixed bytes (1, 0) and the stamina
// rule (byte 3: 2 on, 0 off). The world load sets them from the package.
using GmRuleOptions = std::array<u8, 4>;
inline constexpr std::size_t kFanGoalRushByte = 0;
inline constexpr std::size_t kStaminaRuleByte = 3;

enum class GmRuleKind : u8 { FanGoalRush = 0, StaminaRule = 2, None = 255 };

struct GmRuleAnswer {
  u64 action = 0;  // meaningless without a kind
  GmRuleKind kind = GmRuleKind::None;
};

struct GmStaminaPlan {
  i64 action = 1;  // "Stamina"
  i64 goal_turn = 0;
  i64 distance = 0;
  i64 required = 0;
  i64 stamina = 0;
  i64 turns_left = 0;
  i64 gain = 0;
  i64 failure_rate = 0;
  bool operator==(const GmStaminaPlan&) const = default;
};

// What the rules read of one decision. A simulated step in progress has its own state before the
// step; on the Command screen the rules read that one. The mask is the simulator's Command mask of
// the state the rules read.
struct GmRuleInputs {
  const SimState& state;
  const SimState* pending = nullptr;
  GmPhase phase = GmPhase::Command;
  GmActionMask command_mask{};

  const SimState& read() const {
    return phase == GmPhase::Command && pending != nullptr ? *pending : state;
  }
};

GmRuleAnswer gm_rule_pick(const GmRuleOptions& options, const GmRuleInputs& inputs);
std::optional<GmStaminaPlan> gm_stamina_rule(const GmRuleInputs& inputs, u8 stamina_rule);
// Nothing when the race may run now, else why not.
std::optional<std::string> gm_race_streak_check(const RaceTables& tables, const SimState& state,
                                                i64 race_id);

// The rules' fan goal: the first one still open at the current turn.
std::optional<FanTarget> gm_open_fan_goal(const SimState& state);
bool gm_objective_race_turn(const SimState& state);

}  // namespace velmor::engines
