/*
 * Minimises a smooth function from its values and gradients, estimating curvature from the last
 * few steps instead of storing a matrix. Each iteration takes a direction from the kept pairs,
 * halves the step until the value falls enough, and then records how the gradient changed along
 * the step. central_gradient stands apart from that loop and serves objectives that have no
 * gradient formula of their own.
 */
#include "fit_gm_sim/lbfgs.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "fit_gm_sim/parallel_for.h"

namespace velmor::fit {
namespace {

// Armijo's sufficient decrease, halving the step from 1.
constexpr double kArmijo = 1e-4;
// The last step tried is the first one divided by 2 to the 39th.
constexpr int kMaxHalvings = 40;

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

double largest(const std::vector<double>& v) {
  double most = 0;
  for (const double x : v) most = std::max(most, std::abs(x));
  return most;
}

// A step s, the change y of the gradient along it, and rho = 1 / (s·y). Only pairs with s·y
// clearly above zero are kept, so rho is positive.
struct Pair {
  std::vector<double> s, y;
  double rho;
};

// The two-loop recursion: the quasi-Newton direction from the kept pairs.
std::vector<double> direction(const std::vector<double>& gradient, const std::deque<Pair>& pairs) {
  std::vector<double> q = gradient;
  std::vector<double> alpha(pairs.size());
  // Newest pair to oldest; the second loop must run the other way and reuse these alphas.
  for (std::size_t k = pairs.size(); k-- > 0;) {
    alpha[k] = pairs[k].rho * dot(pairs[k].s, q);
    for (std::size_t i = 0; i < q.size(); ++i) q[i] -= alpha[k] * pairs[k].y[i];
  }
  if (!pairs.empty()) {
    const Pair& last = pairs.back();
    // Sizes the direction by the curvature of the newest pair. The divisor is not zero, because
    // s·y above zero rules out a zero y.
    const double scale = dot(last.s, last.y) / dot(last.y, last.y);
    for (double& v : q) v *= scale;
  }
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const double beta = pairs[k].rho * dot(pairs[k].y, q);
    for (std::size_t i = 0; i < q.size(); ++i) q[i] += pairs[k].s[i] * (alpha[k] - beta);
  }
  for (double& v : q) v = -v;
  return q;
}

}  // namespace

LbfgsResult lbfgs_minimise(const Objective& objective, std::vector<double> start,
                           const LbfgsOptions& options) {
  LbfgsResult result;
  result.x = std::move(start);
  std::vector<double> gradient(result.x.size());
  result.value = objective(result.x, gradient);
  std::deque<Pair> pairs;
  for (; result.iterations < options.max_iterations; ++result.iterations) {
    // Tested before a step is taken, so a start that is already flat returns with 0 iterations and
    // converged set.
    if (largest(gradient) <= options.gradient_tolerance) {
      result.converged = true;
      break;
    }
    std::vector<double> d = direction(gradient, pairs);
    double slope = dot(d, gradient);
    // Written as a negation so that a NaN slope is caught too.
    if (!(slope < 0)) {
      // Not a descent direction: start again from steepest descent.
      pairs.clear();
      d = gradient;
      for (double& v : d) v = -v;
      slope = dot(d, gradient);
    }
    // Without pairs the direction is the bare gradient, whose size says little about distance. A
    // largest component of 50 gives a step of 0.02, which moves that coordinate by 1.
    double step = pairs.empty() ? std::min(1.0, 1.0 / std::max(largest(gradient), 1e-12)) : 1.0;
    std::vector<double> next(result.x.size());
    std::vector<double> next_gradient(result.x.size());
    double next_value = 0;
    bool accepted = false;
    for (int halving = 0; halving < kMaxHalvings; ++halving, step /= 2) {
      for (std::size_t i = 0; i < next.size(); ++i) next[i] = result.x[i] + step * d[i];
      next_value = objective(next, next_gradient);
      if (std::isfinite(next_value) && next_value <= result.value + kArmijo * step * slope) {
        accepted = true;
        break;
      }
    }
    // No step lowered the value enough: the last accepted point is returned, with converged still
    // false.
    if (!accepted) break;
    Pair pair{std::vector<double>(next.size()), std::vector<double>(next.size()), 0};
    for (std::size_t i = 0; i < next.size(); ++i) {
      pair.s[i] = next[i] - result.x[i];
      pair.y[i] = next_gradient[i] - gradient[i];
    }
    const double sy = dot(pair.s, pair.y);
    // A pair without clear positive curvature could spoil the descent direction, so it is dropped,
    // though the step itself is still taken.
    if (sy > 1e-12) {
      pair.rho = 1 / sy;
      pairs.push_back(std::move(pair));
      if (static_cast<int>(pairs.size()) > options.memory) pairs.pop_front();
    }
    result.x = std::move(next);
    result.value = next_value;
    gradient = std::move(next_gradient);
  }
  return result;
}

void central_gradient(const std::function<double(const std::vector<double>&)>& value,
                      const std::vector<double>& x, std::vector<double>& gradient, int threads,
                      double step) {
  gradient.assign(x.size(), 0);
  // Each job has its own probe and writes one component, but the jobs call value at the same time,
  // so it must allow concurrent calls.
  parallel_for(x.size(), threads, [&](std::size_t i) {
    std::vector<double> probe = x;
    probe[i] = x[i] + step;
    const double up = value(probe);
    probe[i] = x[i] - step;
    const double down = value(probe);
    gradient[i] = (up - down) / (2 * step);
  });
}

}  // namespace velmor::fit
