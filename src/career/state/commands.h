// The commands that a turn offers: the entries of home_info.command_info_array.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "career/state/refused_commands.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

// The values of command_type.
inline constexpr i64 kTrainingCommandType = 1;
inline constexpr i64 kOutingCommandType = 3;
inline constexpr i64 kRaceCommandType = 4;
inline constexpr i64 kRestCommandType = 7;
inline constexpr i64 kInfirmaryCommandType = 8;

// The values of command_id. For the trainings see `training_stat`.
inline constexpr i64 kOutingCommandId = 301;
inline constexpr i64 kCampOutingCommandId = 304;
inline constexpr i64 kPlainOutingCommandIds[] = {kOutingCommandId, 302, kCampOutingCommandId};
inline constexpr i64 kPalOutingCommandId = 390;
inline constexpr i64 kRaceCommandId = 401;
inline constexpr i64 kRestCommandId = 701;
inline constexpr i64 kInfirmaryCommandId = 801;

// An entry's command_id, or else its command_group_id, or else 0.
DynValue command_key(const DynValue& entry);

// The entries that the reply enables and that the game has not refused. Never fails: a list that
// is missing or malformed offers nothing.
DynArray open_commands(const DynValue& data, std::span<const RefusedCommand> refused);

// The first entry with that integer command_id, or nullptr.
const DynValue* command_by_id_in(const DynArray& entries, i64 command_id);

// A copy of the entry that names its outing partner.
DynValue with_select_id(DynValue entry, DynValue select_id);

// "Speed", "Rest", "Pal outing" and so on.
std::string command_label(const DynValue& entry);

// The entries of a scenario data set's own command list, by (command_type, command_id). It refers
// to the reply, and must not outlive it.
class CommandTable {
 public:
  CommandTable(const DynValue& data, std::string_view data_set);

  // The last entry with that pair, or null.
  const DynValue& find(const DynValue& command_type, const DynValue& command_id) const;

 private:
  std::span<const DynValue> entries_;
};

}  // namespace velmor::career
