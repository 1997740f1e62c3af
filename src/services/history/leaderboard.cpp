/*
 * Ranks runs by score, with ties sharing a rank. Scored runs are gathered as pointers into the
 * caller's records, sorted, and turned into rows until the rank passes the limit.
 */
#include "services/history/leaderboard.h"

#include <algorithm>

#include "core/value/value.h"

namespace velmor::services {
namespace {

struct ScoredRun {
  i64 score;
  const DynValue* run;
};

std::vector<ScoredRun> best_first(const DynArray& runs) {
  std::vector<ScoredRun> scored;
  for (const DynValue& run : runs) {
    const DynValue& score = py_dict_get(run, "rank_score");
    // A run with a missing or zero score takes no place at all.
    if (score.truthy()) scored.push_back({py_int(score), &run});
  }
  std::ranges::stable_sort(scored, std::greater{}, &ScoredRun::score);
  return scored;
}

DynValue leaderboard_row(size_t rank, const ScoredRun& scored) {
  const DynValue& run = *scored.run;
  return DynObject{{"rank", rank},
                   {"trainee", run["trainee"]},
                   {"grade", run["grade"]},
                   {"rank_score", scored.score},
                   {"fans", py_int_or_zero(run["fans"])},
                   {"scenario_id", run["scenario_id"]},
                   {"ts", run["ts"]},
                   {"preset", run["preset"]}};
}

}  // namespace

DynArray leaderboard_rows(const DynArray& runs, size_t limit) {
  const std::vector<ScoredRun> scored = best_first(runs);
  DynArray rows;
  size_t rank = 1;
  // Many runs can tie at one rank, so the rows are capped as well: a limit of 10 gives at most 20.
  for (size_t i = 0; i < std::min(scored.size(), 2 * limit); ++i) {
    // A new score takes its position as its rank. Scores of 900, 900 and 800 rank 1, 1 and 3, so
    // with a limit of 2 the 800 ends the loop.
    if (i > 0 && scored[i].score != scored[i - 1].score) rank = i + 1;
    if (rank > limit) break;
    rows.push_back(leaderboard_row(rank, scored[i]));
  }
  return rows;
}

}  // namespace velmor::services
