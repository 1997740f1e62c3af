/*
 * Scores own veterans with the veteran evaluation, against rank statistics taken from the whole
 * list, guests included.
 */
#include "roster/succession/keep_scores.h"

#include "core/error.h"
#include "roster/veterans/veteran_evaluation.h"
#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {

KeepScores keep_score_map(const DynArray& veterans) {
  const auto stats = attempt([&] { return rank_score_stats(veterans); });
  if (!stats) return {};
  KeepScores scores;
  for (const DynValue& veteran : veterans) {
    if (!veteran.is_object() || veteran["_is_guest"].truthy()) continue;
    const i64 id = veteran_instance_id(veteran);
    // Of records with the same id, the first that can be evaluated wins; a failed one leaves the
    // id open.
    if (id <= 0 || scores.contains(id)) continue;
    if (const auto evaluation = attempt([&] { return veteran_evaluate(veteran, *stats); })) {
      scores.emplace(id, evaluation->score);
    }
  }
  return scores;
}

}  // namespace velmor::roster
