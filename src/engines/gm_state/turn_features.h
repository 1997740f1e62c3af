// The fixed records of a Grand Masters turn that come straight from the turn's simulator state:
// the home screen's command entries, the turn clock, the trainee, her conditions, the six support
// slots and the cast summary. Each operation reads its inputs and never fails.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct CareerSetup;

// Turns to a deadline that does not come.
inline constexpr i64 kGmNoTurn = 99;

struct CommandEntry {
  i64 command_type = 0;
  i64 command_id = 0;
  bool enabled = false;
  bool operator==(const CommandEntry&) const = default;
};

struct TurnClock {
  i64 turn = 0;
  i64 to_race_turn = kGmNoTurn;
  i64 to_fan_target = kGmNoTurn;    // a kind-1 target
  i64 to_count_target = kGmNoTurn;  // a kind-2 target
  i64 to_31_or_55 = kGmNoTurn;
  i64 to_51 = kGmNoTurn;
  i64 to_55 = kGmNoTurn;
  i64 to_72 = kGmNoTurn;
  u8 camp = 0;
  u8 year_end = 0;
  u8 turn_77 = 0;
  u8 turn_78 = 0;
  u8 route_flag = 0;
};

struct TraineeFeatures {
  i64 card_id = 0;
  i64 chara_id = 0;
  i64 motivation = 0;
  i64 vital = 0;
  i64 max_vital = 0;
  i64 fans = 0;
  i64 skill_point = 0;
  std::array<i64, 5> stats{};
  std::array<i64, 5> caps{};
  std::array<i64, 6> ground_distance{};  // short, mile, middle, long, turf, dirt
  std::array<i64, 4> styles{};           // front, leader, betweener, chaser
  i64 running_style = 2;
  i64 best_style = 1;
  i64 talent_level = 0;
  i64 rarity = 0;
  u8 discount = 0;  // condition 7 held
};

struct EffectFeatures {
  std::vector<i64> condition_ids;  // ascending
  i64 condition_102 = 0;
};

struct SupportSlot {
  i64 card_id = 0;
  i64 exp = 0;
  i64 bond = 0;
  i64 chain_events_left = 0;
  i64 steps = 0;
  u8 pal = 0;
  u8 card_30137 = 0;
  u8 slot_flag_a = 0;
  u8 slot_flag_b = 0;
};
struct SupportSlotFeatures {
  std::array<SupportSlot, 6> slots{};
};

struct CastSummaryFeatures {
  std::array<i64, 4> aptitude_stars{};  // by aptitude kind
  std::array<i64, 5> stat_stars{};      // by stat
  i64 aptitude_rows = 0;
  i64 deck_sum_a = 0;  // the deck's race bonus
  i64 deck_sum_b = 0;  // the deck's fan bonus
  std::array<i64, 3> skill_summary{};
  u8 past_31 = 0;
  u8 past_55 = 0;
};

// The elements of the reply's command lists, in order; a second list follows the first.
std::vector<CommandEntry> command_entries(const DynValue& commands, const DynValue* more = nullptr);

TurnClock turn_clock_features(i64 turn, const std::vector<RouteTarget>& targets,
                              const std::vector<i64>& race_turns, i64 chara_id);
// The caller passes the state's style when it is 1 to 4, else 2.
TraineeFeatures trainee_features(const SimState& state, i64 running_style);
EffectFeatures effect_features(const std::vector<i64>& condition_ids, i64 condition_102);
SupportSlotFeatures support_slot_features(const SimState& state, const CareerSetup* setup);
CastSummaryFeatures cast_summary_features(const SuccessionRows* rows, i64 turn,
                                          const SimState& state,
                                          const std::array<i64, 3>& skill_summary);

// The route targets' turns that are open race objectives before the finale, then 78.
std::vector<i64> race_turn_list(const SimState& state);

}  // namespace velmor::engines
