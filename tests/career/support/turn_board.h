// A career reply that a test lays out by hand, and the strategy to put it to.
#pragma once

#include "career/decision/turn_step.h"
#include "career/state/commands.h"
#include "data/tables/scorer_data.h"
#include "support/support.h"

namespace velmor::career {

inline DynValue gain_rows(std::initializer_list<std::pair<int, double>> gains) {
  DynArray rows;
  for (const auto& [target, value] : gains)
    rows.push_back(DynObject{{"target_type", target}, {"value", value}});
  return rows;
}

inline DynValue command_entry(i64 type, i64 id) {
  return DynObject{{"command_type", type}, {"command_id", id}, {"is_enable", 1}};
}

// Turn 30 of a healthy trainee with all stats at 400. The deck has a Speed card at position 1 and a
// Wit card at 2. Speed is the richest training, then Stamina, Power, Guts and Wit.
class TurnBoard {
 public:
  explicit TurnBoard(ScenarioKind scenario = ScenarioKind::UraFinale) {
    context.scenario_kind = scenario;
    tables.support_types = {{11, "Speed"}, {12, "Wisdom"}};
    data.set("chara_info", R"({"turn": 30, "playing_state": 1, "state": 0, "vital": 80,
        "max_vital": 100, "motivation": 5, "speed": 400, "stamina": 400, "power": 400, "guts": 400,
        "wiz": 400, "support_card_array": [{"position": 1, "support_card_id": 11},
                                           {"position": 2, "support_card_id": 12}]})"_json);
    int stat = 0;
    for (const i64 id : {101, 105, 102, 103, 106}) {
      ++stat;
      offer(kTrainingCommandType, id)
          .set("params_inc_dec_info_array",
               gain_rows({{stat, 32 - 6 * stat}, {10, id == 106 ? 5 : -20}}));
    }
    offer(kRestCommandType, kRestCommandId);
    offer(kOutingCommandType, kOutingCommandId);
    offer(kInfirmaryCommandType, kInfirmaryCommandId).set("is_enable", 0);
  }

  DynArray& commands() { return data.slot("home_info").slot("command_info_array").ensure_array(); }
  DynValue& offer(i64 type, i64 id) { return commands().emplace_back(command_entry(type, id)); }
  DynValue& command(i64 id) {
    return *std::ranges::find(commands(), DynValue(id),
                              [](const DynValue& c) { return c["command_id"]; });
  }
  void trainee(const DynValue& members) {
    data.slot("chara_info").ensure_object().update(members.members());
  }
  // Puts the card at that deck position on a training, with that bond.
  void partner(i64 command_id, i64 position, i64 bond) {
    command(command_id).slot("training_partner_array").push(position);
    data.slot("chara_info")
        .slot("evaluation_info_array")
        .push(DynObject{{"target_id", position}, {"evaluation", bond}});
  }

  StrategyStep ask(bool first_ask = false) {
    return career_turn_step(context, {tables, advisor}, inputs, preset, first_ask);
  }
  // The id or the group of the command that the strategy sends.
  i64 sent() { return py_int(command_key(ask().args)); }

  DynValue data;
  DynValue preset = DynObject{};
  data::ScorerData tables;
  StrategyContext context;
  StrategyInputs inputs{.data = data};
  RaceAdvisor* advisor = nullptr;
};

}  // namespace velmor::career
