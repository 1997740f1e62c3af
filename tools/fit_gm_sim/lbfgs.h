// Limited-memory BFGS for the small smooth fits of the simulator's tables: a few dozen parameters,
// a function that returns its value and fills its gradient. Deterministic: the same function
// gives the same steps.
#pragma once

#include <functional>
#include <vector>

namespace velmor::fit {

// Returns f(x) and writes the gradient into `gradient` (same size as x).
using Objective =
    std::function<double(const std::vector<double>& x, std::vector<double>& gradient)>;

struct LbfgsOptions {
  int max_iterations = 200;
  int memory = 8;
  double gradient_tolerance = 1e-6;  // on the largest gradient component
};

struct LbfgsResult {
  std::vector<double> x;
  double value = 0;
  int iterations = 0;
  bool converged = false;
};

LbfgsResult lbfgs_minimise(const Objective& objective, std::vector<double> start,
                           const LbfgsOptions& options = {});

// The gradient of `value` by central differences, coordinate by coordinate on up to `threads`
// threads; the same whatever the number of threads.
void central_gradient(const std::function<double(const std::vector<double>&)>& value,
                      const std::vector<double>& x, std::vector<double>& gradient, int threads,
                      double step = 1e-5);

}  // namespace velmor::fit
