#include "career/history/turn_history.h"

#include <algorithm>

#include "career/history/decision_trace.h"
#include "career/history/race_reasons.h"
#include "career/races/race_lookups.h"
#include "career/records/career_numbers.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/state/commands.h"
#include "career/state/outing_partners.h"
#include "career/turn/training_report.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::career {
namespace {

constexpr size_t kMaxReasonLines = 5;
constexpr double kLowEnergyShare = 0.35;
// The reason of a command for which the strategy gave none.
constexpr std::string_view kPlaceholderReason = "URA Command Exec";

using Lines = std::vector<std::string>;

struct Deed {
  std::string action;
  std::string facility = {};
};

std::string outing_partner_text(const CareerState& career, i64 select_id) {
  const std::string id = std::to_string(select_id);
  if (const DynValue* name = career.data->chara_names.find(id)) return py_str(*name);
  return std::string(outing_partner_name(select_id).value_or(id));
}

Deed deed_of_command(const CareerState& career, const DynValue& command) {
  const auto [type, id, select_id] = command_key_of(command);
  switch (type) {
    case kTrainingCommandType: return {"train", facility_name_or_id(id)};
    case kOutingCommandType:
      return {"recreation",
              select_id > 0 ? outing_partner_text(career, select_id) : std::to_string(id)};
    case kRestCommandType: return {"rest", std::to_string(id)};
    case kInfirmaryCommandType: return {"medic"};
    default: return {fmt::format("command {}", type), std::to_string(id)};
  }
}

Deed deed_of(const CareerState& career, const StrategyStep& decision) {
  if (decision.action == StepAction::Command) return deed_of_command(career, decision.args);
  if (!is_one_of(decision.action, StepAction::Race, StepAction::RaceProgress)) {
    return {std::string(action_name(decision.action))};
  }
  const i64 program_id = py_int_or_zero(decision.args["program_id"]);
  return {"race", program_id != 0 ? race_label(career.races.state.race_map(), program_id) : ""};
}

std::string stats_line(const DynValue& stats) {
  const std::string_view mood = motivation_name(py_int(stats["motivation"]));
  return fmt::format("HP {}/{} | MOOD {} | {}", stats["hp"], stats["max_hp"],
                     mood.empty() ? py_str(stats["motivation"]) : std::string(mood),
                     stat_figures_text(stats));
}

// Empty unless there was something to choose between.
std::string runner_up_line(const DynValue& training_eval, std::string_view facility) {
  using Scored = std::pair<std::string_view, double>;
  std::vector<Scored> ranking;
  for (const auto& [name, score] : training_eval.members()) {
    ranking.emplace_back(name, score.as_number().value_or(0));
  }
  if (ranking.size() < 2) return {};
  std::ranges::stable_sort(ranking, std::greater{}, &Scored::second);

  auto chosen = std::ranges::find_if(
      ranking, [&](const Scored& row) { return equals_ignoring_ascii_case(row.first, facility); });
  if (chosen == ranking.end()) chosen = ranking.begin();
  const Scored& other = ranking[chosen == ranking.begin() ? 1 : 0];
  return fmt::format("Chose {} ({:.0f}) over next-best {} ({:.0f}).", chosen->first, chosen->second,
                     other.first, other.second);
}

std::string training_energy_line(const DynValue& stats) {
  const i64 energy = py_int_or_zero(stats["hp"]);
  const i64 max_energy = py_int_or(stats["max_hp"], kDefaultMaxEnergy);
  if (static_cast<double>(max_energy) * kLowEnergyShare > static_cast<double>(energy)) {
    return fmt::format("HP is low ({}/{}), so this training had to beat resting.", energy,
                       max_energy);
  }
  return fmt::format("HP is workable ({}/{}), allowing training.", energy, max_energy);
}

Lines turn_reasoning_text(CareerState& career, const DynValue& state, const StrategyStep& decision,
                          const Deed& deed, const DynValue& stats) {
  Lines lines;
  const auto add = [&](std::string_view line) {
    if (!line.empty() && lines.size() < kMaxReasonLines) push_unique(lines, line);
  };

  const std::string_view reason = py_strip(decision.reason);
  if (decision.action == StepAction::Command && reason != kPlaceholderReason) add(reason);
  if (deed.action == "train") {
    add(runner_up_line(state["_training_eval"], deed.facility));
    add(training_energy_line(stats));
  } else if (deed.action == "race") {
    for (const std::string& line : race_reason_lines(career, state, decision, stats)) add(line);
  }
  return lines;
}

void history_row_push(DynArray& history, const DynValue& row) {
  const auto same = [&](std::string_view key) { return history.back()[key] == row[key]; };
  if (!history.empty() && same("turn") && same("action") && same("facility")) history.pop_back();
  history.push_back(row);
}

void turn_detail_update(DynObject& status, i64 turn, const DynValue& row, const DynValue& state) {
  DynObject& detail = turn_detail_slot(status, turn);
  if (detail.empty()) {
    detail = {{"stats", DynObject{}},       {"training_eval", DynObject{}},
              {"items_bought", DynArray{}}, {"skills_learned", DynArray{}},
              {"decision", nullptr},        {"facility", nullptr},
              {"races", DynArray{}}};
  }
  detail.set("stats", row["stats"]);
  detail.set("decision", row["action"]);
  detail.set("facility", row["facility"]);
  if (const DynValue* scores = state.find("_training_eval")) detail.set("training_eval", *scores);
}

}  // namespace

void turn_history_record(CareerRunner& runner, const TurnContext& turn,
                         const StrategyStep& decision) {
  CareerState& career = runner.career;
  const i64 row_turn = py_int_or_zero(decision.args["current_turn"]);
  const DynValue stats = career_stats_read(turn.turn_info());
  const Deed deed = deed_of(career, decision);

  DynValue row = DynObject{{"turn", row_turn},
                           {"action", deed.action},
                           {"facility", deed.facility},
                           {"detail", stats.truthy() ? stats_line(stats) : decision.reason},
                           {"stats", stats},
                           {"time", runner.clock.time_text()}};
  const Lines reasoning = turn_reasoning_text(career, turn.career_state, decision, deed, stats);
  if (!reasoning.empty()) row.set("reasoning", reasoning);

  history_row_push(career.action_history.ensure_array(), row);
  {
    const auto shared = runner.run_state.lock();
    history_row_push(detail_list_slot(shared->status, "action_history"), row);
    turn_detail_update(shared->status, row_turn, row, turn.career_state);
  }
  state_snapshot_write(runner, turn.career_state);
}

}  // namespace velmor::career
