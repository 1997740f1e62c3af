/*
 * Turns each training of a turn into a scored candidate that keeps its command, then selects among
 * the candidates or lays them out for the record. The nudge belongs after the build and before any
 * comparison, because it changes the scores in place. The selectors return pointers into the
 * caller's vector, so it must outlive them and must not grow or be reassigned meanwhile.
 */
#include "career/rules/turn_candidates.h"

#include <algorithm>

#include "core/value/floats.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

template <class Filter>
const TurnCandidate* best_of(const std::vector<TurnCandidate>& candidates, Filter counts) {
  const TurnCandidate* best = nullptr;
  for (const TurnCandidate& candidate : candidates) {
    // The strict comparison keeps the earlier of two equals: with scores 40, 55 and 55 the second
    // candidate wins. The first match is taken whatever its score, so a negative one can win too.
    if (counts(candidate) && (!best || candidate.score > best->score)) best = &candidate;
  }
  return best;
}

DynValue shown_score(const TurnCandidate& candidate) {
  return py_float_text(py_round(candidate.score, 2));
}

}  // namespace

std::vector<TurnCandidate> turn_candidates_build(const TrainingScorer& scorer,
                                                 const DynArray& trainings, const DynValue& data,
                                                 const DynValue& rules) {
  const CommandTable ura_commands(data, "ura_data_set");
  const double duel_bonus = py_get_float(rules, "ura_duel_bonus", 500);
  std::vector<TurnCandidate> candidates;
  for (const DynValue& command : trainings) {
    TurnCandidate candidate{scorer.training_option_evaluate(command), command};
    const DynValue& ura_entry = ura_commands.find(command["command_type"], command["command_id"]);
    if (ura_entry["versus_event_partner_id"].truthy()) {
      candidate.score += duel_bonus;
      // The verdict's text reads this mark later, when the bonus can no longer be told from the
      // rest of the score.
      candidate.extras.set("duel", true);
    }
    candidates.push_back(std::move(candidate));
  }
  return candidates;
}

void senior_stat_nudge(std::vector<TurnCandidate>& candidates, const TurnInputs& inputs,
                       const DynValue& rules) {
  // A missing or unreadable factor counts as 1, which leaves the scores alone.
  const double nudge = try_float(rules["senior_highest_stat_nudge"]).value_or(1);
  if (nudge == 1) return;
  const i64 first_turn = py_get_int(rules, "senior_nudge_first_turn", kLastClassicTurn + 1);
  const i64 last_turn = py_get_int(rules, "senior_nudge_last_turn", kLastSeniorTurn);
  // Both the first and the last turn belong to the range.
  if (inputs.turn < first_turn || inputs.turn > last_turn) return;

  // On a tie, the stat that comes first in kAllStats wins.
  const Stat highest =
      std::ranges::max(kAllStats, {}, [&](Stat stat) { return inputs.stat(stat); });
  for (TurnCandidate& candidate : candidates) {
    if (candidate.facility != highest) continue;
    // The factor covers the duel bonus as well: 100 plus a bonus of 500, nudged by 1.1, gives 660.
    candidate.score *= nudge;
    candidate.extras.set("senior_nudge", nudge);
  }
}

const TurnCandidate* best_candidate(const std::vector<TurnCandidate>& candidates) {
  return best_of(candidates, [](const TurnCandidate&) { return true; });
}

const TurnCandidate* best_safe_candidate(const std::vector<TurnCandidate>& candidates) {
  return best_of(candidates, [](const TurnCandidate& candidate) { return candidate.fail_ok; });
}

DynValue scores_by_facility(const std::vector<TurnCandidate>& candidates) {
  DynObject scores;
  for (const TurnCandidate& candidate : candidates) {
    // Keyed by facility, so of two candidates for one facility the later score replaces the
    // earlier.
    scores.set(facility_name(candidate.facility), shown_score(candidate));
  }
  return scores;
}

DynValue candidate_summary_list(const std::vector<TurnCandidate>& candidates) {
  DynArray summaries;
  for (const TurnCandidate& candidate : candidates) {
    DynObject breakdown = training_candidate_eval(candidate);
    // The summary gives these four itself, so the breakdown drops them.
    for (const char* key : {"fail", "fail_ok", "facility", "stat_idx"}) breakdown.remove(key);
    summaries.push_back(DynObject{{"facility", facility_name(candidate.facility)},
                                  {"stat_idx", stat_index(candidate.facility)},
                                  {"score", shown_score(candidate)},
                                  {"fail", candidate.fail},
                                  {"fail_ok", candidate.fail_ok},
                                  {"rainbows", candidate.rainbow.value_or(0)},
                                  {"breakdown", std::move(breakdown)}});
  }
  return summaries;
}

}  // namespace velmor::career
