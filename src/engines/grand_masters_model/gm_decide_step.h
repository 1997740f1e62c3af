// One decision of GM-24 on the screen the career is on: the screen's legal actions less those the
// caller rules out and less race slots that would make a bad streak of races, the network's value
// and policy over the encoded observation, the masked pick, and on the Command screen the rule
// layer, which may take the decision from the model. The step keeps nothing between calls.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/grand_masters_model/gm_layouts.h"
#include "engines/grand_masters_model/gm_rule_pick.h"
#include "engines/network/dense_layers.h"

namespace velmor::engines {

// One pick of GM-24, the model's or a rule's.
struct GmPick {
  u64 action = 0;
  double probability = 1.0;  // 1.0 for a rule's pick
  float value = 0;
  GmPhase phase = GmPhase::Done;
  u8 source = kModelSource;  // a GmRuleKind, or the model

  static constexpr u8 kModelSource = 255;
};

struct GmFanGoal {
  i64 deadline = 0;
  i64 target = 0;
  i64 fans = 0;
  bool operator==(const GmFanGoal&) const = default;
};

struct Gm24Decision {
  std::optional<GmStaminaPlan> stamina_plan;
  std::optional<GmFanGoal> fan_goal;
  std::vector<std::pair<u64, std::string>> race_blocks;  // in slot order
  std::vector<u64> legal;                                // ascending
  GmPick chosen;
  std::optional<GmPick> model_pick;
};

// The race streak check is on in every model this build loads.
struct GmRaceFlags {
  std::array<u8, 4> flags{0, 0, 0, 1};
  u8 extra = 0;

  bool streak_check() const { return flags[3] != 0; }
};

// What the step reads of the screen's state: the phase's legal actions before exclusions, whether
// it offers only the objective race, and the programme in each of the five race slots.
struct GmScreen {
  GmPhase phase = GmPhase::Done;
  GmActionMask mask{};
  bool objective_race = false;
  std::array<std::optional<i64>, 5> race_slots{};
};

struct GmNetworkView {
  const NetworkLayers& network;
  std::span<const GmPhase> phases;  // the phases whose policy the model serves
};

// The rules see `sim` with the simulator's Command mask of it; `observation` is the screen's
// encoding, 1248 values.
Outcome<Gm24Decision> gm_decide_screen(const GmNetworkView& model, const RaceTables& tables,
                                       const SimState& sim, const GmActionMask& sim_command_mask,
                                       const GmScreen& screen,
                                       const std::vector<float>& observation,
                                       std::span<const u64> excluded, const GmRuleOptions& options,
                                       const GmRaceFlags& flags);

struct GmState;
struct GmLoadedModel;

// The legal actions of the state's screen in its phase, its objective-race flag and race slots.
GmScreen gm_screen_of(const GmState& state);

// The decision on the state's screen by the loaded model: its network, phases and rules' world.
// `sim` is the turn's simulated state; excluded indices of 32 and above are ignored.
Outcome<Gm24Decision> gm_decide_step(const GmLoadedModel& model, const SimState& sim,
                                     const GmState& state, std::span<const u64> excluded,
                                     const GmRuleOptions& options, const GmRaceFlags& flags);

// The fan goal within reach of the Command screen.
std::optional<GmFanGoal> gm_fan_goal_in_reach(const SimState& sim);

}  // namespace velmor::engines
