// What every rule of the "Logic Based" chain sees of a turn, and what it answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "career/decision/decision_log.h"
#include "career/rules/rule_memory.h"
#include "career/rules/turn_candidates.h"
#include "career/state/scenario.h"

namespace velmor::career {

// The open commands of a turn, by what they are for.
struct TurnOffers {
  DynArray trainings;
  std::optional<DynValue> rest;
  std::optional<DynValue> outing;  // the pal outing when there is one, else a plain one
  std::optional<DynValue> pal_outing;
};

struct RuleContext {
  const DynValue& preset;
  const DynValue& rules;  // the preset's scoring block, or an empty object
  const DynValue& chara_info;
  const TurnOffers& offers;
  const std::vector<TurnCandidate>& candidates;
  RuleHistory& history;
  const DecisionLog& log;

  ScenarioKind scenario = ScenarioKind::UraFinale;
  bool logic_mode = false;  // the trainings were scored by the eclipse engine
  i64 turn = 0;
  i64 vital = 0;
  i64 rest_threshold = 0;
  bool rests_with_pal = false;

  bool needs_rest() const { return vital <= rest_threshold; }
  const std::optional<DynValue>& rest_command() const {
    return rests_with_pal ? offers.pal_outing : offers.rest;
  }
  std::string_view rest_label() const { return rests_with_pal ? "Pal outing" : "Rest"; }
  std::string_view engine_label() const { return logic_mode ? "Logic Based" : "v2"; }
};

struct Verdict {
  DynValue command;
  std::string reason;    // for the turn's record
  std::string headline;  // for the log
};

// A rule settles the turn, or leaves it to the next one.
using Rule = std::optional<Verdict> (*)(const RuleContext&);

}  // namespace velmor::career
