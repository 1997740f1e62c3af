// Fitting the engine's two small networks: three dense layers with tanh between them, kept in
// double precision while they learn and narrowed to single precision when they are handed out.
// A batch's gradient is the sum of a fixed number of shards, added in shard order, so the result
// depends on the seed alone and not on how many threads worked on it.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engines/network/dense_layers.h"
#include "fit_policy/counter_stream.h"

namespace velmor::fit {

inline constexpr size_t kShards = 8;

struct DenseFit {
  std::array<size_t, 4> sizes{};               // input, first hidden, second hidden, output
  std::array<std::vector<double>, 3> weights;  // row o holds the inputs of output o
  std::array<std::vector<double>, 3> bias;
};

DenseFit dense_fit_init(const std::array<size_t, 4>& sizes, CounterStream& draws);
// Same sizes, every number zero.
DenseFit dense_fit_zero(const DenseFit& like);
std::array<engines::DenseLayer, 3> dense_fit_export(const DenseFit& net);

// The output layer's values for one input, with the two hidden layers' kept for the gradient.
struct DenseTrace {
  std::array<std::vector<double>, 3> outputs;
};
DenseTrace dense_fit_forward(const DenseFit& net, const std::vector<float>& input);
// Adds to `gradient` the gradient of a loss whose derivative by the outputs is `output_gradient`.
void dense_fit_backward(const DenseFit& net, const std::vector<float>& input,
                        const DenseTrace& trace, const std::vector<double>& output_gradient,
                        DenseFit& gradient);

// Adam with its moments; the step counts from 1.
struct AdamState {
  DenseFit first, second;
  long step = 0;
};
AdamState adam_start(const DenseFit& net);
void adam_step(DenseFit& net, const DenseFit& gradient, AdamState& adam, double learning_rate);

// Runs `work(shard)` for every shard on up to `threads` threads, then returns; the caller adds the
// shards' results in shard order.
void for_each_shard(int threads, const std::function<void(size_t shard)>& work);

}  // namespace velmor::fit
