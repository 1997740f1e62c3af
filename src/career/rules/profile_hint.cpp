/*
 * Scores the turn's trainings a second time, with a character profile's overrides merged into the
 * preset, and records whether the top pick would change. The candidates come in as const and the
 * preset is copied before merging, so the real decision's inputs stay as they were. The result is
 * only a record and, on disagreement, a log line.
 */
#include "career/rules/profile_hint.h"

#include "career/decision/decision_log.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// Takes the preset by value, so the merge changes a copy. A preset without a scoring block starts
// from an empty object.
DynValue with_overrides(DynValue preset, const DynValue& overrides) {
  const DynValue block = py_or(preset[roster::kScoringBlock], DynObject{});
  preset.set(roster::kScoringBlock, json_deep_merge(py_dict_from(block), py_dict_from(overrides)));
  return preset;
}

// Needs at least one candidate, since both best picks are dereferenced; profile_hint_rule checks
// that first.
DynValue profile_hint_record(const DynValue& hint, const std::vector<TurnCandidate>& candidates,
                             const TrainingScorer& profile_scorer) {
  std::vector<TurnCandidate> rescored;
  for (const TurnCandidate& candidate : candidates) {
    rescored.push_back({profile_scorer.training_option_evaluate(candidate.command), {}});
  }
  const TurnCandidate& engine = *best_candidate(candidates);
  const TurnCandidate& profile = *best_candidate(rescored);
  // The margin is the profile's best score under its own settings minus the engine's best: 57.25
  // against 50 gives 7.25.
  return DynObject{{"turn", profile_scorer.inputs().turn},
                   {"profile_id", hint["profile_id"]},
                   {"matched_via", hint["matched_via"]},
                   {"engine_pick", facility_name(engine.facility)},
                   {"profile_pick", facility_name(profile.facility)},
                   {"agree", engine.facility == profile.facility},
                   {"margin", py_round(profile.score - engine.score, 3)}};
}

}  // namespace

std::optional<DynValue> profile_hint_rule(const DynValue& preset,
                                          const std::vector<TurnCandidate>& candidates,
                                          const ScorerForPreset& scorer_for) {
  const DynValue& hint = preset.get("_character_profile_hint");
  if (!hint.truthy() || candidates.empty()) return std::nullopt;
  // Covers the merge, the scoring and the comparison, so overrides that raise an Error cost only
  // the hint and not the turn's decision.
  try {
    const DynValue& overrides = hint.get("overrides");
    if (!overrides.truthy()) return std::nullopt;
    DynValue record =
        profile_hint_record(hint, candidates, scorer_for(with_overrides(preset, overrides)));
    // Agreement is not logged, but its record is still returned.
    if (!record["agree"].truthy()) {
      kScoringLog.info(
          "[profile hint] {} would train {} this turn, not {} (margin {}) - hint mode, nothing "
          "changed",
          record["profile_id"], record["profile_pick"], record["engine_pick"], record["margin"]);
    }
    return record;
  } catch (const Error& error) {
    kScoringLog.debug("profile hint unavailable ({})", error.message());
    return std::nullopt;
  }
}

}  // namespace velmor::career
