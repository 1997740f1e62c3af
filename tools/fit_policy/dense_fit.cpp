#include "fit_policy/dense_fit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>

namespace velmor::fit {
namespace {

constexpr double kAdamBeta1 = 0.9;
constexpr double kAdamBeta2 = 0.999;
constexpr double kAdamEpsilon = 1e-8;

std::vector<float> narrowed(const std::vector<double>& values) {
  return {values.begin(), values.end()};
}

}  // namespace

DenseFit dense_fit_init(const std::array<size_t, 4>& sizes, CounterStream& draws) {
  DenseFit net;
  net.sizes = sizes;
  for (size_t l = 0; l < 3; ++l) {
    // Uniform in +-1/sqrt(fan-in): tanh starts near its linear part.
    const double scale = 1.0 / std::sqrt(static_cast<double>(sizes[l]));
    net.weights[l].resize(sizes[l] * sizes[l + 1]);
    for (double& w : net.weights[l]) w = (2.0 * draws.uniform() - 1.0) * scale;
    net.bias[l].assign(sizes[l + 1], 0.0);
  }
  return net;
}

DenseFit dense_fit_zero(const DenseFit& like) {
  DenseFit zero;
  zero.sizes = like.sizes;
  for (size_t l = 0; l < 3; ++l) {
    zero.weights[l].assign(like.weights[l].size(), 0.0);
    zero.bias[l].assign(like.bias[l].size(), 0.0);
  }
  return zero;
}

std::array<engines::DenseLayer, 3> dense_fit_export(const DenseFit& net) {
  std::array<engines::DenseLayer, 3> layers;
  for (size_t l = 0; l < 3; ++l) {
    layers[l] = {narrowed(net.weights[l]), narrowed(net.bias[l]), net.sizes[l], net.sizes[l + 1]};
  }
  return layers;
}

DenseTrace dense_fit_forward(const DenseFit& net, const std::vector<float>& input) {
  DenseTrace trace;
  for (size_t l = 0; l < 3; ++l) {
    const size_t n_in = net.sizes[l];
    const size_t n_out = net.sizes[l + 1];
    std::vector<double>& out = trace.outputs[l];
    out.assign(n_out, 0.0);
    for (size_t o = 0; o < n_out; ++o) {
      const double* row = net.weights[l].data() + o * n_in;
      double sum = net.bias[l][o];
      if (l == 0) {
        for (size_t i = 0; i < n_in; ++i) sum += row[i] * static_cast<double>(input[i]);
      } else {
        const std::vector<double>& previous = trace.outputs[l - 1];
        for (size_t i = 0; i < n_in; ++i) sum += row[i] * previous[i];
      }
      out[o] = l < 2 ? std::tanh(sum) : sum;
    }
  }
  return trace;
}

void dense_fit_backward(const DenseFit& net, const std::vector<float>& input,
                        const DenseTrace& trace, const std::vector<double>& output_gradient,
                        DenseFit& gradient) {
  std::vector<double> delta = output_gradient;  // by the layer's pre-activation
  for (size_t l = 3; l-- > 0;) {
    const size_t n_in = net.sizes[l];
    const size_t n_out = net.sizes[l + 1];
    std::vector<double> below(l > 0 ? n_in : 0, 0.0);
    for (size_t o = 0; o < n_out; ++o) {
      const double d = delta[o];
      gradient.bias[l][o] += d;
      double* g = gradient.weights[l].data() + o * n_in;
      const double* row = net.weights[l].data() + o * n_in;
      if (l == 0) {
        for (size_t i = 0; i < n_in; ++i) g[i] += d * static_cast<double>(input[i]);
      } else {
        const std::vector<double>& previous = trace.outputs[l - 1];
        for (size_t i = 0; i < n_in; ++i) {
          g[i] += d * previous[i];
          below[i] += d * row[i];
        }
      }
    }
    if (l == 0) break;
    const std::vector<double>& activation = trace.outputs[l - 1];
    for (size_t i = 0; i < n_in; ++i) below[i] *= 1.0 - activation[i] * activation[i];
    delta = std::move(below);
  }
}

AdamState adam_start(const DenseFit& net) { return {dense_fit_zero(net), dense_fit_zero(net), 0}; }

void adam_step(DenseFit& net, const DenseFit& gradient, AdamState& adam, double learning_rate) {
  ++adam.step;
  const double correction1 = 1.0 - std::pow(kAdamBeta1, static_cast<double>(adam.step));
  const double correction2 = 1.0 - std::pow(kAdamBeta2, static_cast<double>(adam.step));
  DenseFit moved = net;
  // Walks the four in step: the moments first, then the weight they move.
  for (size_t l = 0; l < 3; ++l) {
    const auto update = [&](std::vector<double>& w, const std::vector<double>& g,
                            std::vector<double>& m, std::vector<double>& v) {
      for (size_t i = 0; i < w.size(); ++i) {
        m[i] = kAdamBeta1 * m[i] + (1.0 - kAdamBeta1) * g[i];
        v[i] = kAdamBeta2 * v[i] + (1.0 - kAdamBeta2) * g[i] * g[i];
        const double m_hat = m[i] / correction1;
        const double v_hat = v[i] / correction2;
        w[i] -= learning_rate * m_hat / (std::sqrt(v_hat) + kAdamEpsilon);
      }
    };
    update(moved.weights[l], gradient.weights[l], adam.first.weights[l], adam.second.weights[l]);
    update(moved.bias[l], gradient.bias[l], adam.first.bias[l], adam.second.bias[l]);
  }
  net = std::move(moved);
}

void for_each_shard(int threads, const std::function<void(size_t shard)>& work) {
  const size_t workers = std::clamp<size_t>(static_cast<size_t>(std::max(threads, 1)), 1, kShards);
  if (workers == 1) {
    for (size_t shard = 0; shard < kShards; ++shard) work(shard);
    return;
  }
  std::vector<std::jthread> pool;
  for (size_t w = 0; w < workers; ++w) {
    pool.emplace_back([&, w] {
      for (size_t shard = w; shard < kShards; shard += workers) work(shard);
    });
  }
}

}  // namespace velmor::fit
