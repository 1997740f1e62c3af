// What a veteran is worth as a future parent.
#pragma once

#include "roster/veterans/rank_score_stats.h"

namespace velmor::roster {

// The score from which a veteran is worth keeping.
inline constexpr i64 kSolidParentScore = 45;

struct VeteranEvaluation {
  std::string reason;
  i64 score = 0;      // 0 to 100
  bool hard = false;  // Ranked below A, which no sparks make up for.
};

VeteranEvaluation veteran_evaluate(const DynValue& veteran, const RankScoreStats& stats);

// The stars of all sparks in the veteran's tree; unreadable ones count 0.
i64 lineage_star_total(const DynValue& veteran);

}  // namespace velmor::roster
