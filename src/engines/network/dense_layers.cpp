#include "engines/network/dense_layers.h"

#include <fmt/core.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>

namespace velmor::engines {
namespace {

constexpr size_t kBlock = 8;
constexpr float kForbiddenScore = -1000000000.0F;
// Below the smallest normal single, and below 2^-12, where tanh(x) rounds to x.
constexpr double kSmallestNormal = 0x1p-126;
constexpr double kTanhLinear = 0x1p-12;

const PackArray* array_named(const PackArrays& arrays, const std::string& name) {
  const auto found = arrays.find(name);
  return found == arrays.end() ? nullptr : &found->second;
}

std::optional<std::vector<float>> singles_named(const PackArrays& arrays, const std::string& name) {
  const PackArray* array = array_named(arrays, name);
  return array ? refpack_f32_array(*array) : std::nullopt;
}

std::vector<float> tanh_all(std::vector<float> values) {
  for (float& value : values) value = tanh_activation(value);
  return values;
}

}  // namespace

Outcome<DenseLayer> dense_layer_load(const PackArrays& arrays, std::string_view name) {
  const std::string weight_name = fmt::format("t.pi.{}.weight", name);
  auto weights = singles_named(arrays, weight_name);
  if (!weights) return Failure{weight_name};
  const std::vector<u64> shape = array_named(arrays, weight_name)->shape;
  const std::string bias_name = fmt::format("t.pi.{}.bias", name);
  auto bias = singles_named(arrays, bias_name);
  if (!bias) return Failure{bias_name};
  if (shape.size() != 2) return Failure{fmt::format("{}: not a 2-d weight", weight_name)};
  const u64 rows = shape[0];
  const u64 columns = shape[1];
  if ((columns != 0 && rows > UINT64_MAX / columns) || rows * columns != weights->size() ||
      bias->size() != rows) {
    return Failure{fmt::format("{}: its sizes do not match its shape", weight_name)};
  }
  return DenseLayer{std::move(*weights), std::move(*bias), columns, rows};
}

Outcome<NetworkLayers> network_layers_load(const PackArrays& arrays) {
  NetworkLayers network;
  for (size_t i = 0; i < kNetworkLayerNames.size(); ++i) {
    auto layer = dense_layer_load(arrays, kNetworkLayerNames[i]);
    if (!layer) return layer.failure();
    network.layers[i] = std::move(*layer);
  }
  return network;
}

Outcome<std::vector<DenseLayer>> layer_list_load(const PackArrays& arrays, std::string_view prefix,
                                                 const std::vector<std::string_view>& names) {
  std::vector<DenseLayer> layers;
  for (const std::string_view name : names) {
    const std::string weight_name = fmt::format("{}{}.weight", prefix, name);
    const auto weights = singles_named(arrays, weight_name);
    if (!weights) return Failure{fmt::format("{} missing", weight_name)};
    const std::vector<u64> shape = array_named(arrays, weight_name)->shape;
    if (shape.size() != 2) return Failure{fmt::format("{} shape", weight_name)};
    const std::string bias_name = fmt::format("{}{}.bias", prefix, name);
    const auto bias = singles_named(arrays, bias_name);
    if (!bias) return Failure{fmt::format("{} missing", bias_name)};
    if (bias->size() != shape[0] || weights->size() != shape[1] * bias->size()) {
      return Failure{fmt::format("{}: shape [{}] vs {} / {}", weight_name, fmt::join(shape, ", "),
                                 weights->size(), bias->size())};
    }
    layers.push_back({*weights, *bias, shape[1], shape[0]});
  }
  return layers;
}

std::vector<float> dense_layer_forward(const DenseLayer& layer, const std::vector<float>& input) {
  const size_t width = std::min<size_t>(layer.n_in, input.size());
  const size_t blocks = width / kBlock;
  std::vector<float> out(layer.n_out);
  for (size_t i = 0; i < layer.n_out; ++i) {
    const float* row = layer.weights.data() + i * layer.n_in;
    float s[kBlock] = {};
    for (size_t block = 0; block < blocks; ++block) {
      for (size_t j = 0; j < kBlock; ++j)
        s[j] += input[block * kBlock + j] * row[block * kBlock + j];
    }
    const float block_total = ((s[1] + s[5]) + (s[0] + s[4])) + ((s[3] + s[7]) + (s[2] + s[6]));
    float dot = block_total;
    const size_t tail_start = blocks * kBlock;
    if (tail_start < width) {
      float tail = input[tail_start] * row[tail_start];
      for (size_t k = tail_start + 1; k < width; ++k) tail += input[k] * row[k];
      dot = blocks == 0 ? tail + 0.0F : block_total + tail;
    }
    out[i] = dot + layer.bias[i];
  }
  return out;
}

std::vector<float> mlp_policy_forward(const NetworkLayers& network, const std::vector<float>& input,
                                      const std::vector<u8>& flags) {
  const std::vector<float> hidden = tanh_all(dense_layer_forward(network.trunk0(), input));
  std::vector<float> scores =
      dense_layer_forward(network.pi(), tanh_all(dense_layer_forward(network.trunk2(), hidden)));
  scores.resize(std::min(scores.size(), flags.size()));
  for (size_t i = 0; i < scores.size(); ++i) {
    if (flags[i] == 0) scores[i] = kForbiddenScore;
  }
  return scores;
}

float mlp_value_forward(const NetworkLayers& network, const std::vector<float>& input) {
  const std::vector<float> hidden = tanh_all(dense_layer_forward(network.vtrunk0(), input));
  const std::vector<float> value =
      dense_layer_forward(network.v(), tanh_all(dense_layer_forward(network.vtrunk2(), hidden)));
  return value.empty() ? 0.0F : value.front();
}

float tanh_activation(float value) {
  double x = value;
  if (std::fabs(x) < kSmallestNormal) x = std::copysign(0.0, x);
  if (std::fabs(x) < kTanhLinear) return static_cast<float>(x);
  if (std::isnan(x)) return value;
  const double e = exp_f64(-2.0 * std::fabs(x));
  const double t = (1.0 - e) / (1.0 + e);
  return static_cast<float>(x < 0 ? -t : t);
}

}  // namespace velmor::engines
