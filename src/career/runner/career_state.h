// Everything that the runner knows of one career. The runner outlives its careers, so whatever must
// not carry over to the next one belongs here, where a new career resets it as one value.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "career/decision/strategy_context.h"
#include "career/evolution/evolution_candidate.h"
#include "career/finish/finish_memory.h"
#include "career/mant/mant_run_state.h"
#include "career/races/career_race_advisor.h"
#include "career/racing/race_memory.h"
#include "career/records/career_log.h"
#include "career/records/run_files.h"
#include "career/runner/repeat_count.h"
#include "career/stop_rules/stop_view.h"
#include "career/turn/command_refusals.h"

namespace velmor::data {
struct GameDataSnapshot;
}

namespace velmor::career {

// What the dispatch remembers in order to try again, and to know when to give up.
struct DispatchMemory {
  std::optional<i64> idle_retry_turn;
  CommandRefusals refused_commands;
  std::vector<RefusedCall> refused_scenario_calls;
  RepeatCount<RefusedCall> scenario_call_failures;
  RepeatCount<DynValue> grand_live_failures;  // by turn
  std::optional<i64> race_streak_warned_turn;
};

struct EvolutionMemory {
  std::optional<i64> turn;  // the turn for which the targets were last worked out
  std::optional<std::vector<EvolutionCandidate>> targets;  // nothing while none is pursued
  bool refused = false;  // the game refused an evolution, so this career asks for no other
};

struct CareerState {
  // The game data as it was when the career began. Never null.
  std::shared_ptr<const data::GameDataSnapshot> data;
  DynValue settings;  // the run settings: the preset, normalised for this career
  StrategyContext strategy;
  CareerRaceAdvisor races;

  std::optional<CareerLog> log;
  bool save_report = false;  // whether the log is written to a file afterwards
  // The status's "action_history", which the strategy reads without the lock and without a copy.
  DynValue action_history = DynArray{};
  std::set<RunFileKind> failed_run_files;

  // The training whose events are pending; nothing after any other command and after a race.
  std::optional<i64> last_training_command;

  DispatchMemory dispatch;
  StopRuleMemory stop_rules;
  EvolutionMemory evolution;
  RaceMemory racing;
  MantRunState mant;
  FinishMemory finish;
};

}  // namespace velmor::career
