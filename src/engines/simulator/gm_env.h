// The environment between the Grand Masters engine and the simulator: it breaks a simulated turn
// into the decisions the engine makes (skill purchases, the goddess's wisdom, the command, the
// options of the events the step meets), passes those that need no decision, and holds a step
// back at an open decision point until the engine has chosen, then simulates it again from the
// same state with the choice forced.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engines/simulator/gm_action_layout.h"

namespace velmor::engines {

// A step held back at a decision point nobody has chosen for yet.
struct PendingStep {
  SimStepInput input;
  std::optional<ChoiceLogEntry> decision;
  std::vector<std::pair<u8, u8>> forced;  // (1 forces the option, 0 leaves it to the simulator)
  std::vector<ChoicePoint> seen;
  SimAction action;
  std::optional<SimState> pre;
  std::optional<SimState> post;
};

struct GmEnv {
  std::optional<PendingStep> pending;
  std::optional<SimState> wisdom_view;  // the state with the wisdom used this turn
  u64 skill_buys_this_turn = 0;
  u64 decisions_since_commit = 0;
  std::array<u64, 5> decisions_by_phase{};
  u64 skill_phases_skipped = 0;
  u64 wisdom_phases_passed = 0;
  u64 single_commands_taken = 0;
  u64 race_commands = 0;
  u64 forced_decisions = 0;
  u64 steps_committed = 0;
  u64 skill_buys = 0;
  u64 wisdom_uses = 0;
  u64 idle_rests = 0;
  u64 skill_buy_failures = 0;
  u64 event_choices = 0;
  std::array<u64, 9> decision_points_by_kind{};
  u64 max_decision_points = 0;
  u64 divergences = 0;
  bool wisdom_armed = false;
  bool skill_marker_due = false;
  GmPhase phase = GmPhase::Done;
};

// The state is the caller's; the environment replaces its contents when a step is committed.
void gm_env_reset(GmEnv& env, const SimWorld& world, SimState& state);
// One decision of the engine in the current phase; false, and nothing changed, for an index the
// phase does not allow.
bool gm_env_act(GmEnv& env, const SimWorld& world, SimState& state, u64 index);
// The event phase with no legal option: the simulator's own choice is taken.
void gm_env_own_choice(GmEnv& env, const SimWorld& world, SimState& state);
// Passes every phase that needs no decision of the engine.
void gm_env_advance(GmEnv& env, const SimWorld& world, SimState& state);
// The legal indices of the current phase, as the engine reads them.
ActionMask gm_env_mask(const GmEnv& env, const SimWorld& world, const SimState& state);

void gm_env_step(GmEnv& env, const SimWorld& world, SimState& state, const SimAction& action,
                 const SimStepInput& input);
void gm_env_pending_step(GmEnv& env, const SimWorld& world, SimState& state);
void gm_env_commit(GmEnv& env, const SimWorld& world, SimState& state, PendingStep record,
                   SimState post, bool keep_pre);
void gm_env_finish_skill_phase(GmEnv& env, SimState& state);
void gm_env_command(GmEnv& env, const SimWorld& world, SimState& state, u64 index);

}  // namespace velmor::engines
