#include "roster/veterans/veteran_evaluation.h"

#include <algorithm>

#include "core/value/lenient.h"
#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {
namespace {

constexpr double kWorthlessRank = 6'500;
constexpr double kRankSpan = 11'000;
constexpr i64 kRankA = 10'000;
constexpr double kBestScoreBelowA = 40;
constexpr double kFullSpark = 3;
constexpr double kFullSkillStars = 6;
constexpr double kFullLineageStars = 30;

// Each from 0 to 1.
struct Merits {
  double rank = 0;
  double stat = 0;
  double aptitude = 0;
  double unique = 0;
  double skills = 0;
  double lineage = 0;
};

double share(i64 amount, double full) {
  return std::clamp(static_cast<double>(amount) / full, 0.0, 1.0);
}

// The stars of the veteran's own sparks of a category, folded with `combine`.
template <class Combine>
i64 self_spark_stars(const DynValue& veteran, std::string_view category, Combine combine) {
  i64 stars = 0;
  for (const DynValue& factor : self_factors(veteran)) {
    if (py_dict_get(factor, "category").text() == category) {
      stars = combine(stars, py_int_or_zero(factor["stars"]));
    }
  }
  return stars;
}

double rank_merit(i64 rank, const RankScoreStats& stats) {
  if (rank < 1) return 0;
  const double absolute =
      std::clamp((static_cast<double>(rank) - kWorthlessRank) / kRankSpan, 0.0, 1.0);
  return stats.valid() ? 0.6 * absolute + 0.4 * rank_percentile(rank, stats.scores) : absolute;
}

Merits merits_of(const DynValue& veteran, const RankScoreStats& stats) {
  const auto best = [&](std::string_view category) {
    return share(self_spark_stars(veteran, category, std::ranges::max), kFullSpark);
  };
  return {.rank = rank_merit(veteran_rank_score(veteran), stats),
          .stat = best("stat"),
          .aptitude = best("aptitude"),
          .unique = best("unique"),
          .skills = share(self_spark_stars(veteran, "skill", saturating_add), kFullSkillStars),
          .lineage = share(lineage_star_total(veteran), kFullLineageStars)};
}

double weighted_score(const Merits& merits) {
  return 100 * (0.5 * merits.rank + 0.08 * merits.stat + 0.1 * merits.aptitude +
                0.04 * merits.unique + 0.16 * merits.skills + 0.12 * merits.lineage);
}

std::string weaknesses_text(const Merits& merits) {
  constexpr size_t kMostShown = 2;
  std::vector<std::string_view> weaknesses;
  if (merits.rank < 0.4) weaknesses.push_back("low rank");
  if (merits.skills < 0.25 && merits.lineage < 0.4) weaknesses.push_back("thin skills/lineage");
  if (merits.stat < 0.5 && merits.aptitude < 0.5) weaknesses.push_back("weak sparks");
  if (weaknesses.size() > kMostShown) weaknesses.pop_back();
  return weaknesses.empty() ? "low overall value" : join(weaknesses, " · ");
}

}  // namespace

i64 lineage_star_total(const DynValue& veteran) {
  i64 total = 0;
  for (const DynValue* node : tree_nodes(veteran)) {
    for (const DynValue& factor : py_items((*node)["factors"])) {
      total = saturating_add(total, quiet_int(py_dict_get(factor, "stars")));
    }
  }
  return total;
}

VeteranEvaluation veteran_evaluate(const DynValue& veteran, const RankScoreStats& stats) {
  const Merits merits = merits_of(veteran, stats);
  const double raw = weighted_score(merits);
  if (rank_missing(veteran)) {
    return {.reason = "rank didn't load - kept", .score = py_round_to_int(raw)};
  }
  if (veteran_rank_score(veteran) < kRankA && !rank_meets_threshold(veteran, stats)) {
    return {.reason = "rank below A",
            .score = py_round_to_int(std::min(raw, kBestScoreBelowA)),
            .hard = true};
  }
  const i64 score = py_round_to_int(raw);
  return {.reason = score >= kSolidParentScore ? "solid parent" : weaknesses_text(merits),
          .score = score};
}

}  // namespace velmor::roster
