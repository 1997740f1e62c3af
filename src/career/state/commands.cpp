/*
 * Picks entries out of the turn's command list, by whether they are open, by id, or by type and id
 * together, and puts a name to them. CommandTable checks the keys of its list when it is built, so
 * a malformed list fails there and not at a later lookup.
 */
#include "career/state/commands.h"

#include <algorithm>

#include "career/state/stats.h"
#include "core/value/lenient.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

bool is_enabled(const DynValue& entry) {
  const DynValue* flag = entry.find("is_enable");
  // An entry without the flag counts as enabled.
  return !flag || flag->truthy();
}

// Both results are dropped, so the calls matter only by throwing for a key that does not fit.
void require_table_key(const DynValue& command_type, const DynValue& command_id) {
  dyn_int_key(command_type);
  dyn_int_key(command_id);
}

}  // namespace

DynValue command_key(const DynValue& entry) {
  // An id of 0 counts as missing too, and the group id takes its place.
  const DynValue& key = py_or(py_dict_get(entry, "command_id"), entry["command_group_id"]);
  return key.truthy() ? key : DynValue(0);
}

DynArray open_commands(const DynValue& data, std::span<const RefusedCommand> refused) {
  DynArray open;
  for (const DynValue& entry : data["home_info"]["command_info_array"].items()) {
    if (is_enabled(entry) && !is_refused(entry, refused)) open.push_back(entry);
  }
  return open;
}

// The answer points into `entries`, so the array must outlive it.
const DynValue* command_by_id_in(const DynArray& entries, i64 command_id) {
  const auto found = std::ranges::find(
      entries, command_id, [](const DynValue& entry) { return entry["command_id"].as_int(); });
  return found == entries.end() ? nullptr : &*found;
}

DynValue with_select_id(DynValue entry, DynValue select_id) {
  entry.set("select_id", std::move(select_id));
  return entry;
}

std::string command_label(const DynValue& entry) {
  const i64 type = json_value_as_int(entry["command_type"]);
  const i64 id = json_value_as_int(entry["command_id"]);
  // A training id decides the label whatever the command type is.
  if (const auto stat = training_stat(id)) return std::string(facility_name(*stat));
  switch (type) {
    case kOutingCommandType: return id == kPalOutingCommandId ? "Pal outing" : "Outing";
    case kRestCommandType: return "Rest";
    case kInfirmaryCommandType: return "Infirmary";
    default: return fmt::format("command {}/{}", type, id);
  }
}

CommandTable::CommandTable(const DynValue& data, std::string_view data_set) {
  const DynValue& list = data.get(data_set).get("command_info_array");
  for (const DynValue& entry : py_items(list)) {
    require_table_key(py_dict_get(entry, "command_type"), entry["command_id"]);
  }
  entries_ = list.items();
}

const DynValue& CommandTable::find(const DynValue& command_type, const DynValue& command_id) const {
  require_table_key(command_type, command_id);
  // Searches from the end, so that of several entries with the same key the last one wins.
  const auto found = std::find_if(entries_.rbegin(), entries_.rend(), [&](const DynValue& entry) {
    return entry["command_type"] == command_type && entry["command_id"] == command_id;
  });
  return found == entries_.rend() ? DynValue::null() : *found;
}

}  // namespace velmor::career
