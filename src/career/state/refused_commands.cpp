/*
 * Reduces a command entry to its type, id and partner and looks for that triple among the refused
 * ones, so an outing refused with one partner stays open with another.
 */
#include "career/state/refused_commands.h"

#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

std::optional<RefusedCommand> command_of(const DynValue& type, const DynValue& id,
                                         const DynValue& target) {
  const auto command_type = try_int(type);
  const auto command_id = try_int(id);
  // A null partner counts as 0, the default of `select_id`, while one that doesn't read voids the
  // whole command.
  const auto select_id = target.is_null() ? 0 : try_int(target);
  if (!command_type || !command_id || !select_id) return std::nullopt;
  return RefusedCommand{*command_type, *command_id, *select_id};
}

}  // namespace

std::vector<i64> failed_command_ids(std::span<const RefusedCommand> refused) {
  std::vector<i64> ids;
  for (const RefusedCommand& command : refused) ids.push_back(command.command_id);
  return ids;
}

bool is_refused(const DynValue& entry, std::span<const RefusedCommand> refused) {
  // A command_id of 0 gives way to the group: an entry with id 0 and group 301 is compared as 301.
  const DynValue& id = py_or(entry["command_id"], entry["command_group_id"]);
  const auto command = command_of(entry["command_type"], id, entry["select_id"]);
  return command && contains(refused, *command);
}

}  // namespace velmor::career
