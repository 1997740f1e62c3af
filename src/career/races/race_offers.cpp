/*
 * Reads from a career reply which commands and races it holds for this turn. The lists keep the
 * order of the reply. Repeats are settled in two ways: the first mention of an offered program
 * keeps its place, while a repeated rival race keeps the place of its first row and takes the
 * content of its last.
 */
#include "career/races/race_offers.h"

#include <algorithm>

#include "career/state/commands.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

PyItems home_command_list(const DynValue& data) {
  return py_items(data.get("home_info").get("command_info_array"));
}

// The script language's `name in value`, which the stored rows are written for.
bool holds(const DynValue& value, std::string_view name) {
  if (value.is_object()) return value.contains(name);
  if (value.is_string()) return value.text().find(name) != std::string_view::npos;
  if (value.is_array()) return contains(value.items(), DynValue(name));
  // A row that is a number or null ends rival_races with this error instead of being skipped.
  throw type_error(fmt::format("argument of type '{}' is not iterable", value.type_name()));
}

}  // namespace

// Type, id and enabled state must come together in one command.
bool race_command_enabled(const DynValue& data) {
  return std::ranges::any_of(home_command_list(data), [](const DynValue& command) {
    return py_dict_get(command, "command_type") == kRaceCommandType &&
           command["command_id"] == kRaceCommandId && command["is_enable"].truthy();
  });
}

// A race-type command with some other id counts neither here nor in race_command_enabled.
bool other_command_enabled(const DynValue& data) {
  return std::ranges::any_of(home_command_list(data), [](const DynValue& command) {
    return py_dict_get(command, "command_type") != kRaceCommandType &&
           command["is_enable"].truthy();
  });
}

std::vector<i64> race_condition_programs(const DynValue& data) {
  std::vector<i64> programs;
  for (const DynValue& condition : py_items(data.get("race_condition_array"))) {
    // An entry without a usable id stays in the list as 0, which offered_race_programs then drops.
    programs.push_back(py_int_or_zero(py_dict_get(condition, "program_id")));
  }
  return programs;
}

std::vector<i64> offered_race_programs(const DynValue& data) {
  std::vector<i64> offered;
  for (const i64 program : race_condition_programs(data)) {
    if (program != 0) push_unique(offered, program);
  }
  return offered;
}

std::vector<RivalRace> rival_races(const DynValue& data) {
  std::vector<RivalRace> races;
  for (const DynValue& row : py_items(data.get("free_data_set").get("rival_race_info_array"))) {
    if (!holds(row, "program_id") || !holds(row, "chara_id")) continue;
    const RivalRace race{.program_id = py_int(py_getitem(row, "program_id")),
                         .chara_id = py_int(py_getitem(row, "chara_id"))};
    const auto listed = std::ranges::find(races, race.program_id, &RivalRace::program_id);
    if (listed == races.end()) {
      races.push_back(race);
    } else {
      *listed = race;
    }
  }
  return races;
}

bool shows_a_win(const DynValue& data) {
  const DynValue& own = data.get("win_saddle_id_array");
  // An empty list of the reply's own is not null, so it settles the answer without a look at the
  // trainee's list.
  const DynValue& saddles = own.is_null() ? data.get("chara_info").get("win_saddle_id_array") : own;
  return !saddles.items().empty();
}

}  // namespace velmor::career
