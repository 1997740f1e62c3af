// One simulated Grand Masters turn: sim_step advances a state by exactly one turn for one chosen
// action. Every random outcome is a keyed draw, so two clones stepped alike end alike.
#pragma once

#include <array>
#include <optional>

#include "engines/simulator/sim_state.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

enum class SimActionKind : u8 {
  training = 0,
  rest = 1,
  outing = 2,
  race = 3,  // race slot 0
  infirmary = 4,
  pal_outing = 5,
  slot_race = 6,  // race slots 1 to 4
};

struct SimAction {
  SimActionKind kind = SimActionKind::training;
  u8 slot = 0;    // race slot 1 to 4 for a slot race
  u64 index = 0;  // training 0 to 4 (speed, stamina, power, guts, wits)
  u8 use_goddess = 0;

  bool operator==(const SimAction&) const = default;
};

// How the step settles an outcome the caller may force.
enum class OutcomeMode : u8 { no = 0, yes = 1, draw = 2 };

struct KnownRace {
  i64 program_id = 0;
  i64 runners = 0;
  i64 place = 0;
  i64 clocks_used = 0;
  std::array<i64, 2> grades{};
};

// The caller's picks and outcome overrides for one step.
struct SimStepInput {
  std::optional<u64> pal_slot;
  std::optional<KnownRace> race_entry;
  std::array<u16, kMaxStepEvents> event_picks{};  // low byte 1 = use, high byte the option 0 to 4
  OutcomeMode target_check_mode = OutcomeMode::draw;
  OutcomeMode race_entry_mode = OutcomeMode::draw;
  OutcomeMode training_failure_mode = OutcomeMode::draw;
  std::optional<u8> goddess_choice;
  std::optional<KnownRace> goddess_race_choice;
  OutcomeMode goddess_race_result_mode = OutcomeMode::draw;
  std::optional<i64> alternative_goal;
};

void sim_step(const SimWorld& world, SimState& state, const SimAction& action,
              const SimStepInput& choices);

}  // namespace velmor::engines
