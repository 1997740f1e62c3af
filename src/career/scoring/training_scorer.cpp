/*
 * Chooses the scoring function by the scenario kind of the board first and by the preset's engine
 * second. The constructor prepares the turn's inputs once, and each option of the turn is then
 * scored from that same set. Unity Cup and Grand Live options also get their entry from the
 * board's command table, while Grand Masters takes the plain score and adds a bonus from the
 * board. The scorer keeps a reference to the board, so the board has to outlive it.
 */
#include "career/scoring/training_scorer.h"

#include "career/scoring/galaxy_score.h"
#include "career/scoring/grand_live_score.h"
#include "career/scoring/option_score.h"
#include "career/scoring/unity_score.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {

using roster::TrainingEngine;

TrainingScorer::TrainingScorer(const ScenarioBoard& board, const DynValue& chara_info,
                               const DynValue& preset, const data::ScorerData& tables,
                               std::vector<Stat> over_buffer_stats)
    : board_(board),
      engine_(roster::training_engine_of(preset)),
      inputs_(scoring_v2_turn_config(chara_info, preset, tables, board.kind)),
      unity_config_(preset["unity_config"]) {
  // This comes before the rank overlay, which takes the inputs whole and returns the set that is
  // used from then on.
  inputs_.over_buffer_stats = std::move(over_buffer_stats);
  if (by_rank_points()) inputs_ = rank_param_overlay(std::move(inputs_));
  if (engine_ == TrainingEngine::Galaxy) galaxy_settings_ = galaxy_engine_read(preset);
}

// The scenario outranks the engine: a Galaxy preset in the Unity Cup still goes through
// unity_partner_terms, because only plain_evaluate asks for Galaxy.
TrainingCandidate TrainingScorer::training_option_evaluate(const DynValue& command) const {
  switch (board_.kind) {
    case ScenarioKind::UnityCup: return unity_cup_evaluate(command);
    case ScenarioKind::GrandLive:
      return grand_live_option_evaluate(command, inputs_, scenario_entry(command, "command_id"),
                                        by_rank_points());
    case ScenarioKind::GrandMasters: return grand_masters_evaluate(command);
    case ScenarioKind::UraFinale:
    case ScenarioKind::Mant: break;
  }
  return plain_evaluate(command);
}

// Galaxy has a scorer of its own, while the other engines share one and differ only in the
// function that weighs the terms.
TrainingCandidate TrainingScorer::plain_evaluate(const DynValue& command) const {
  if (engine_ == TrainingEngine::Galaxy) {
    return galaxy_option_score(command, inputs_, galaxy_settings_);
  }
  return score_training_option(command, inputs_,
                               by_rank_points() ? rank_mode_score : raw_option_score);
}

TrainingCandidate TrainingScorer::unity_cup_evaluate(const DynValue& command) const {
  // The group id is tried only when the command id finds no entry with content.
  const DynValue& team_entry =
      py_or(scenario_entry(command, "command_id"), scenario_entry(command, "command_group_id"));
  return by_rank_points() ? unity_rank_terms(command, inputs_, team_entry)
                          : unity_partner_terms(command, inputs_, team_entry, unity_config_);
}

TrainingCandidate TrainingScorer::grand_masters_evaluate(const DynValue& command) const {
  TrainingCandidate candidate = plain_evaluate(command);
  // A command without a bonus keeps its plain score and extras.
  if (const ScenarioBonus* bonus = find_in(board_.command_bonus, py_int(command_key(command)))) {
    candidate.score += bonus->score;
    candidate.extras.update(bonus->detail);
  }
  return candidate;
}

const DynValue& TrainingScorer::scenario_entry(const DynValue& command,
                                               std::string_view id_key) const {
  if (!board_.commands) return DynValue::null();
  return board_.commands->find(py_dict_get(command, "command_type"), command[id_key]);
}

}  // namespace velmor::career
