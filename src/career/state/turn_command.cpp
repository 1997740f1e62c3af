/*
 * Turns an entry of the command list into the object that is sent, filling gaps with defaults and
 * adding the trainee's turn and energy. Outings are rewritten so that their group carries the
 * command and their id is 0; other types keep both numbers.
 */
#include "career/state/turn_command.h"

#include "career/state/commands.h"
#include "career/state/outing_partners.h"
#include "core/ranges.h"
#include "core/value/floats.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

DynValue or_zero(const DynValue& value) { return value.truthy() ? value : DynValue(0); }

// The bound itself is no pal: 9000 fails and 9001 passes. Team members need the second test, since
// their ids, such as 1013, lie below the bound.
bool names_a_pal(const DynValue& select_id) {
  return py_comparand(select_id, ">", "int") > kPalSelectBase || contains(kTeamMembers, select_id);
}

}  // namespace

DynValue turn_command_read(const DynValue& entry, const DynValue& chara_info) {
  const DynValue type = py_dict_get(entry, "command_type", kTrainingCommandType);
  const DynValue select_id = entry["select_id"].is_null() ? DynValue(0) : entry["select_id"];
  DynValue id = or_zero(entry["command_id"]);
  DynValue group = or_zero(entry["command_group_id"]);

  if (type == kOutingCommandType) {
    // The pal test must come first: an entry with id 301 and select_id 9003 has to go out as group
    // 390, not as the plain outing 301.
    if (names_a_pal(select_id)) {
      group = kPalOutingCommandId;
      id = 0;
    } else if (contains(kPlainOutingCommandIds, id) || contains(kPlainOutingCommandIds, group)) {
      // Id 302 with group 0 becomes group 302 with id 0. An entry that has just a group keeps it.
      if (id.truthy()) group = id;
      id = 0;
    }
  }
  return DynObject{{"command_type", type},
                   {"command_id", id},
                   {"command_group_id", group},
                   {"select_id", select_id},
                   {"current_turn", py_dict_get(chara_info, "turn", 1)},
                   {"current_vital", py_dict_get(chara_info, "vital", 0)}};
}

}  // namespace velmor::career
