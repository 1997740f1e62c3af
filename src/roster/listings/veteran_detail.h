// One veteran as the dashboard's parent views show it.
#pragma once

#include "roster/veterans/rank_score_stats.h"

namespace velmor::roster {

// "instance_id", "card_id", "name", "rank_score", its best "blue", "pink" and "green" spark, and
// "lineage_stars".
DynValue veteran_summary(const DynValue& veteran);

// The summary, with the sparks of its whole family and the verdict on it.
DynValue veteran_detail(const DynValue& veteran, const RankScoreStats& stats);

// {"name", "stars"} of its own spark of the category with the most stars; null without one.
DynValue best_self_spark(const DynValue& veteran, std::string_view category);
// The stars of its best own blue spark, or 0.
i64 self_stat_spark_stars(const DynValue& veteran);

}  // namespace velmor::roster
