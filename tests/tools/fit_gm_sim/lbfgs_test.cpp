// The small optimiser of the career fit finds the minima of textbook functions, and its
// numerical gradient does not depend on the number of threads.
#include <gtest/gtest.h>

#include <cmath>

#include "fit_gm_sim/lbfgs.h"

namespace velmor::fit {
namespace {

TEST(Lbfgs, FindsTheMinimumOfRosenbrocksValley) {
  const Objective rosenbrock = [](const std::vector<double>& x, std::vector<double>& g) {
    const double a = 1 - x[0], b = x[1] - x[0] * x[0];
    g = {-2 * a - 400 * x[0] * b, 200 * b};
    return a * a + 100 * b * b;
  };
  const LbfgsResult result = lbfgs_minimise(rosenbrock, {-1.2, 1.0}, {.max_iterations = 500});
  EXPECT_TRUE(result.converged);
  EXPECT_NEAR(result.x[0], 1.0, 1e-5);
  EXPECT_NEAR(result.x[1], 1.0, 1e-5);
}

TEST(Lbfgs, MinimisesAQuadraticOnItsNumericalGradientAlikeOnAnyThreads) {
  // Minimum at (1, -2, 3), a valley tilted between the first two axes.
  const auto value = [](const std::vector<double>& x) {
    const double u = x[0] - 1, v = x[1] + 2, w = x[2] - 3;
    return 3 * u * u + 2 * u * v + 2 * v * v + 0.5 * w * w + std::exp(-10.0);
  };
  const auto fitted = [&](int threads) {
    const Objective objective = [&](const std::vector<double>& x, std::vector<double>& g) {
      central_gradient(value, x, g, threads);
      return value(x);
    };
    return lbfgs_minimise(objective, {0, 0, 0}, {.gradient_tolerance = 1e-8}).x;
  };
  const std::vector<double> one = fitted(1);
  EXPECT_EQ(one, fitted(3));
  EXPECT_NEAR(one[0], 1, 1e-6);
  EXPECT_NEAR(one[1], -2, 1e-6);
  EXPECT_NEAR(one[2], 3, 1e-6);
}

}  // namespace
}  // namespace velmor::fit
