/*
 * Adds the goddesses' gains to the commands of a reply and takes them out again. Both ways read
 * the rows from the scenario's data by command id and pass them to merge_rows, with opposite
 * signs. Undoing therefore needs that data to be as it was when the rows were added. A mark on
 * each command tells which ones were changed.
 */
#include "career/grand_masters/venus_rows.h"

#include <algorithm>
#include <map>
#include <span>

#include "career/grand_masters/venus.h"
#include "career/state/reply_readers.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("ura");

constexpr std::string_view kRowsKey = "params_inc_dec_info_array";
// The marks sit on the command itself and so travel with a copy of the reply.
constexpr std::string_view kFoldedMark = "_gm_extra_applied";
constexpr std::string_view kUnfoldedMark = "_gm_extra_unfolded";

struct GainRow {
  i64 target_type = 0;
  i64 value = 0;
};

// By command id.
using VenusRows = std::map<i64, std::vector<GainRow>>;

VenusRows command_params_read(const DynValue& venus_data) {
  VenusRows by_command;
  for (const DynValue& entry : py_items(venus_data.get("command_info_array"))) {
    const i64 id = py_int_or_zero(py_dict_get(entry, "command_id"));
    std::vector<GainRow> rows;
    for (const DynValue& row : py_items(entry[kRowsKey])) {
      rows.push_back(
          {py_int_or_zero(py_dict_get(row, "target_type")), py_int_or_zero(row["value"])});
    }
    // A command without goddess rows gets no entry, so it is never marked and both directions pass
    // it by.
    if (id != 0 && !rows.empty()) by_command[id] = std::move(rows);
  }
  return by_command;
}

bool is_folded(const DynValue& command) { return command[kFoldedMark].truthy(); }

std::span<DynValue> commands_of(DynValue& data) {
  DynValue* home = data.find("home_info");
  DynValue* list = home ? home->find("command_info_array") : nullptr;
  if (!list || !list->is_array()) return {};
  // A view into the reply's own array: do not add or remove commands while it is in use.
  return *list->as_array();
}

// Leaves the command with one row per target, in ascending order.
void merge_rows(DynValue& command, std::span<const GainRow> venus_rows, i64 sign) {
  // Rows of the same target are summed, in 128 bits so that the additions themselves cannot
  // overflow. Command rows of 10 and 2 for one target and a goddess row of 3 become a single row
  // of 15.
  std::map<i64, i128> sums;
  for (const DynValue& row : command[kRowsKey].items()) {
    sums[int_field_lenient(row, "target_type")] += int_field_lenient(row, "value");
  }
  for (const GainRow& row : venus_rows) sums[row.target_type] += i128{sign} * row.value;

  DynArray merged;
  for (const auto& [target_type, sum] : sums) {
    merged.push_back(DynObject{{"target_type", target_type}, {"value", static_cast<i64>(sum)}});
  }
  command.set(kRowsKey, std::move(merged));
}

}  // namespace

void gm_command_fold(DynValue& data) {
  const VenusRows venus_rows = command_params_read(venus_data_of(data));
  for (DynValue& command : commands_of(data)) {
    const auto* rows = find_in(venus_rows, int_field_lenient(command, "command_id"));
    if (!rows || is_folded(command)) continue;
    merge_rows(command, *rows, +1);
    command.set(kFoldedMark, true);
  }
}

DynValue venus_reply_unfold(DynValue data) {
  const std::span<DynValue> commands = commands_of(data);
  if (std::ranges::none_of(commands, is_folded)) return data;
  // Read before the first command is changed, so that a failure here hands back the reply still
  // wholly folded and not half undone.
  const auto venus_rows = attempt([&] { return command_params_read(venus_data_of(data)); });
  if (!venus_rows) {
    kLog.warn("B556: the Venus rows of a folded reply do not read; the seat gets the folded reply");
    return data;
  }
  for (DynValue& command : commands) {
    if (!is_folded(command)) continue;
    merge_rows(command, value_or(*venus_rows, int_field_lenient(command, "command_id")), -1);
    // The folded mark has to go along with the sums, or a later fold of this copy would skip the
    // command.
    command.as_object()->swap_remove(kFoldedMark);
    command.set(kUnfoldedMark, true);
  }
  return data;
}

}  // namespace velmor::career
