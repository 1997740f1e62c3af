/*
 * Announces a turn from the career state: a header in the log, a point on the dashboard's chart
 * and a line about outings. turn_header_refresh has to run before turn_home_read, which charts
 * under the turn number that the refresh stored in the context. StepMemory keeps further steps on
 * the same turn from waiting and logging again.
 */
#include "career/turn/turn_header.h"

#include <algorithm>

#include "career/records/career_numbers.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/state/command_gains.h"
#include "career/state/commands.h"
#include "core/value/value.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

constexpr size_t kChartedTurns = 48;

PyItems commands_of(const DynValue& state) {
  return py_items(py_dict_get(state, "data").get("home_info").get("command_info_array"));
}

void turn_header_log(const TurnContext& turn) {
  const DynValue stats = career_stats_read(turn.turn_info());
  // Without stats no header is written, yet the turn counts as announced, since the caller sets
  // header_turn before this runs.
  if (!stats.truthy()) return;

  std::string mood(motivation_name(py_int(stats["motivation"])));
  if (mood.empty()) mood = fmt::format("Unknown({})", stats["motivation"]);
  kRunnerLog.info("\t--- Turn {} | HP {}/{} | Mood: {} | {} ---", turn.turn, stats["hp"],
                  stats["max_hp"], mood, stat_figures_text(stats));
}

// Empty when no training is on offer, which is not the same as a best gain of 0. A negative gain
// counts as 0.
std::optional<i64> best_training_gain(const DynValue& state) {
  std::optional<i64> best;
  for (const DynValue& command : commands_of(state)) {
    if (py_int_or_zero(py_dict_get(command, "command_type")) != kTrainingCommandType) continue;
    best = std::max(best.value_or(0), command_stat_gain(command));
  }
  return best;
}

// The 49th value pushes out the oldest. turn_home_read appends to both series together, so that a
// score and its turn are dropped together as well.
void chart_append(DynObject& status, std::string_view series, i64 value) {
  DynArray& values = detail_list_slot(status, series);
  values.emplace_back(value);
  if (values.size() > kChartedTurns) values.erase(values.begin());
}

}  // namespace

void turn_header_refresh(CareerRunner& runner, TurnContext& turn, StepMemory& memory) {
  turn.turn = py_int_or_zero(turn.turn_info().get("turn"));
  if (turn.turn != memory.header_turn) {
    runner.api.pacing_wait(game::CareerPause::Turn);
    memory.header_turn = turn.turn;
    turn_header_log(turn);
  }
  runner.run_state.set("turn", turn.turn);
}

void turn_home_read(RunState& run_state, const TurnContext& turn) {
  const auto best = best_training_gain(turn.career_state);
  if (!best) return;

  // Held over the check and both appends, so nobody who takes the lock sees a turn without its
  // score.
  const auto shared = run_state.lock();
  const DynArray& charted = shared->status["date_history"].items();
  // Comparing with the last entry is enough while turns go forward.
  if (!charted.empty() && charted.back() == turn.turn) return;
  chart_append(shared->status, "date_history", turn.turn);
  chart_append(shared->status, "score_history", *best);
}

void turn_commands_read(const DynValue& state) {
  std::vector<std::string> outings;
  for (const DynValue& command : commands_of(state)) {
    if (py_dict_get(command, "command_type") != kOutingCommandType) continue;
    const DynValue& id = command["command_id"];
    outings.push_back(fmt::format("[{} (id:{}) | Enabled:{}]",
                                  id == kPalOutingCommandId ? "Pal Outing" : "Regular Outing",
                                  py_str_or(id, "0"), py_str_or(command["is_enable"], "0")));
  }
  if (!outings.empty()) kRunnerLog.debug("Available Recreations: {}", join(outings, ", "));
}

}  // namespace velmor::career
