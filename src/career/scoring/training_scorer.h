// Scores the training options of one turn with the scorer that the scenario and the preset ask for.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "career/scoring/training_candidate.h"
#include "career/scoring/turn_inputs.h"
#include "career/state/commands.h"
#include "roster/presets/training_engine.h"

namespace velmor::career {

// What a scenario adds to the score of a training, and the terms to show for it.
struct ScenarioBonus {
  double score = 0;
  DynObject detail;
};

// The side of a turn that belongs to its scenario. It refers to the reply, and must not outlive it.
struct ScenarioBoard {
  ScenarioKind kind = ScenarioKind::UraFinale;
  std::optional<CommandTable> commands;        // Unity Cup and Grand Live
  std::map<i64, ScenarioBonus> command_bonus;  // Grand Masters, by command id
};

class TrainingScorer {
 public:
  TrainingScorer(const ScenarioBoard& board, const DynValue& chara_info, const DynValue& preset,
                 const data::ScorerData& tables, std::vector<Stat> over_buffer_stats);

  const TurnInputs& inputs() const { return inputs_; }

  TrainingCandidate training_option_evaluate(const DynValue& command) const;

 private:
  TrainingCandidate plain_evaluate(const DynValue& command) const;
  TrainingCandidate unity_cup_evaluate(const DynValue& command) const;
  TrainingCandidate grand_masters_evaluate(const DynValue& command) const;
  const DynValue& scenario_entry(const DynValue& command, std::string_view id_key) const;
  bool by_rank_points() const { return engine_ == roster::TrainingEngine::Eclipse; }

  const ScenarioBoard& board_;
  roster::TrainingEngine engine_;
  TurnInputs inputs_;
  DynValue unity_config_;
  DynValue galaxy_settings_;
};

}  // namespace velmor::career
