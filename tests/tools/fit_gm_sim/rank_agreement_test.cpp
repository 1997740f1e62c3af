// Spearman's rank correlation, which the simulator's bench uses to compare the order of players'
// mean rank scores in the simulator and in the practice game.
#include <gtest/gtest.h>

#include <cmath>

#include "fit_gm_sim/policy_careers.h"

namespace velmor::fit {
namespace {

TEST(RankAgreement, SpearmansCorrelationOfTextbookSeries) {
  struct Row {
    const char* why;
    std::vector<double> x, y;
    double rho;
  };
  for (const Row& r : {
           Row{"the same order", {1, 2, 3, 4}, {10, 20, 30, 400}, 1.0},
           Row{"the reverse order", {1, 2, 3, 4}, {4, 3, 2, 1}, -1.0},
           // ranks (1, 2.5, 2.5, 4) and (1, 2, 3, 4): 4.5 / sqrt(4.5 x 5)
           Row{"a tie shares its mean rank", {1, 2, 2, 3}, {1, 2, 3, 4}, 4.5 / std::sqrt(22.5)},
           // ranks of y (1, 4, 2, 3, 5), d = (0, -2, 1, 1, 0): 1 - 6 x 6 / (5 x 24)
           Row{"one move out of order", {1, 2, 3, 4, 5}, {2, 5, 3, 4, 6}, 1.0 - 36.0 / 120.0},
           Row{"a side without spread", {1, 2, 3}, {5, 5, 5}, 0.0},
           Row{"a single pair", {1}, {2}, 0.0},
       }) {
    EXPECT_NEAR(spearman_correlation(r.x, r.y), r.rho, 1e-12) << r.why;
  }
}

TEST(RankAgreement, AtLeastTenPlayersOfEveryKind) {
  const std::vector<TurnPolicy> policies = rank_policies();
  EXPECT_GE(policies.size(), 10U);
  for (const TurnPolicy& policy : policies) EXPECT_TRUE(policy.pick) << policy.name;
}

}  // namespace
}  // namespace velmor::fit
