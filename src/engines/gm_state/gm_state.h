// The one record from which GM-24 decides: the observation encoder reads it, the decision step
// takes its legality masks, phase and race slots from it, and the engine hooks read a few of its
// fields. It is built from a turn's reply or from a simulated state, and every field means the
// same in both. It is a plain value owned by its caller and never shared.
#pragma once

#include <array>
#include <optional>

#include "engines/gm_state/event_features.h"
#include "engines/gm_state/partner_features.h"
#include "engines/gm_state/skill_features.h"
#include "engines/gm_state/target_features.h"
#include "engines/gm_state/turn_features.h"
#include "engines/grand_masters/gm_turn_view.h"
#include "engines/grand_masters_model/gm_layouts.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

inline constexpr u8 kGmNoEntry = 2;

// One pal card whose outing is open (actions 13 to 16).
struct GmPalEntry {
  i64 slot = 0;  // deck slot 0 to 5
  i64 card_id = 0;
  i64 steps_done = 0;
  i64 steps_left = 0;
  i64 evaluation = 0;
  u8 state = kGmNoEntry;  // 1 card 30137, 0 any other card
};

// The goddess fragment a command would bring; state 2 is none, bit 0 the fragment's flag.
struct GmFragmentEntry {
  i64 colour = 0;
  i64 level = 0;
  u8 state = kGmNoEntry;
};

// Commands in action order: the five trainings, rest, outing, infirmary, race.
inline constexpr std::size_t kGmStateCommands = 9;
inline constexpr std::size_t kGmRestCommand = 5;
inline constexpr std::size_t kGmOutingCommand = 6;
inline constexpr std::size_t kGmInfirmaryCommand = 7;
inline constexpr std::size_t kGmRaceCommand = 8;

struct GmPlannerRecord {
  std::array<i64, 4> w{};
  u64 count = 0;
  std::array<double, 3> r{};
  std::array<u8, 9> flags{};
};
// Two planner records and a closing flag; all zero without the world model's skill book.
struct GmPlannerView {
  std::array<GmPlannerRecord, 2> records{};
  u8 closing = 0;
};

struct GmStateContext {
  u32 record_counter = 0;
  std::array<u8, 4> counts{};  // purchase count, 0, step count, 0
};

struct GmClosingFlags {
  u8 weighted_present = 0;
  u8 history_figures = 0;
  u8 race_rules_a = 0;  // bit 0x200000 of the world's rule flags, twice
  u8 race_rules_b = 0;
  u8 planner_present = 0;
  u8 history_events = 0;
  u8 summary_present = 0;
  u8 record_kind_one = 0;
  u8 succession_present = 0;
};

struct GmState {
  TargetFeatures targets;
  std::optional<GmEventFeatures> event;
  EffectFeatures effects;
  GmSkillFeatures skills;
  SupportSlotFeatures support_slots;
  StyleRaceFeatures style;
  TurnClock clock;
  RaceCountFeatures race_counts;
  CastSummaryFeatures cast_summary;
  GmTurnView goddess;  // fragments, held fragment, goddess levels, blocking flags
  u8 wisdom_open = 0;
  GmPlannerView planner;
  TilePartnerFeatures tile_partners;
  TraineeFeatures trainee;
  std::array<GmPalEntry, 4> pals{};
  std::array<i64, kGmStateCommands> command_ids{};
  std::array<GmFragmentEntry, kGmStateCommands> fragments{};
  std::array<u8, 17> command_open{};  // the Command-phase mask of actions 0 to 16
  u8 objective_race = 0;
  RaceSlotFeatures race_slots;
  std::array<i64, 5> facility_levels{};
  std::array<i64, 5> facility_figures{};
  i64 record_value = 0;
  u8 year_flags = 0;
  GmStateContext context;
  GmPhase phase = GmPhase::Command;
  std::array<u8, 3> phase_flags{};  // turn_marked, then two zero bytes
  GmClosingFlags closing_flags;
  SimState sim;
};

// An entry of the career record's skill plan: the skills of one purchase and its price.
struct GmSkillPlanEntry {
  std::vector<i64> skill_ids;
  i64 price = 0;
};
std::vector<GmSkillPlanEntry> clone_skill_plan(const std::vector<GmSkillPlanEntry>& plan);

}  // namespace velmor::engines
