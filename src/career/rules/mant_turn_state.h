// A turn of the MANT scenario as its rules see it. Reading never fails: a value that is missing or
// no number is zero.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "career/state/refused_commands.h"
#include "career/state/stats.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

inline constexpr i64 kGoodLuckCharmId = 10001;

// The rest threshold of a preset that sets none.
inline constexpr double kMantRestThreshold = 30;

struct HomeCommand {
  DynValue entry;
  i64 command_type = 0;
  i64 command_id = 0;
  i64 select_id = 0;
  double failure_rate = 0;
  bool is_enable = true;

  RefusedCommand key() const { return {command_type, command_id, select_id}; }
};

HomeCommand home_command_read(const DynValue& entry);

struct MantPartner {
  i64 target_id = 0;
  double bond = 0;
  i64 story_step = 0;
  bool is_outing = false;
};

struct MantTurnState {
  i64 turn = 0;
  double vital = 0;
  double max_vital = 0;
  PerStat<double> stats{};
  std::vector<MantPartner> partners;
  std::vector<i64> deck_card_ids;
  std::map<i64, i64> held_items;  // count by item id
  std::vector<i64> active_items;
  std::vector<HomeCommand> commands;  // the enabled ones

  bool holds(i64 item_id) const;
  bool is_active(i64 item_id) const;
};

MantTurnState mant_turn_state_read(const DynValue& data);

// Whether the trainee holds something that restores energy or guards against failure.
bool has_recovery_item(const MantTurnState& state);

// The names of the active items that bear on a training of that stat.
std::vector<std::string_view> active_training_items(const MantTurnState& state, Stat stat);

}  // namespace velmor::career
