// The evaluation of one training option: its score, and the terms that it came from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "career/state/stats.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

enum class ScoringMode : u8 { Raw, Rank, Junior, Unity, Galaxy };

// The terms are rounded for display and named as the decision trace writes them; the score comes
// from the unrounded ones. A term is absent when its scorer has no use for it.
struct TrainingCandidate {
  ScoringMode mode = ScoringMode::Raw;
  double score = 0;

  Stat facility = Stat::Speed;
  i64 fail = 0;  // percent
  bool fail_ok = false;
  double fail_threshold = 0;

  std::optional<std::string> gate;          // why the stat cap holds the option back
  std::optional<std::string_view> skipped;  // why the galaxy engine didn't score it
  bool over_buffer = false;                 // let through, once, although close to the cap

  std::optional<double> stat;
  std::optional<double> rel;
  std::optional<double> misc;
  std::optional<double> sp;
  std::optional<double> sp_val;
  std::optional<double> rank_pts;
  DynValue nrg;  // the change of energy: an integer when it hits a bound, null when absent
  std::optional<i64> lvl;

  std::optional<i64> rainbow;
  std::optional<double> mult;
  std::optional<double> anticipatory;
  std::optional<double> starved;
  std::optional<double> ev_factor;

  // Galaxy.
  std::optional<double> lvlmult;
  std::optional<i64> partners;
  std::optional<double> near;

  // Unity Cup.
  std::optional<double> team;
  std::optional<i64> fill;
  std::optional<i64> fill_sup;
  std::optional<i64> burst;
  std::optional<i64> extreme;
  std::optional<double> pref;
  DynValue rb;  // the rainbow bonus: the integer 0 without a rainbow, null when absent
  std::optional<double> phase_w;

  // What scenarios and rules have added to the score, by name.
  DynObject extras;
};

// The candidate as the decision trace holds it, without its score.
DynObject training_candidate_eval(const TrainingCandidate& candidate);

// The candidate's line in the log: "[EVAL-V2] Speed   | Final:    212.4 | Stat: ...".
std::string training_eval_log(const TrainingCandidate& candidate);

}  // namespace velmor::career
