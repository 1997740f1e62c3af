// The small fully connected networks of the learned engines: a policy trunk of two hidden layers
// with its head, and a value trunk of two with its head. All arithmetic is in single precision in
// a fixed order, so that one input always gives the same scores, with or without vector units.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engines/pack/refpack.h"

namespace velmor::engines {

// Row i of `weights` holds the n_in weights of output i.
struct DenseLayer {
  std::vector<float> weights;
  std::vector<float> bias;
  u64 n_in = 0;
  u64 n_out = 0;
};

// trunk.0, trunk.2, pi, vtrunk.0, vtrunk.2, v.
inline constexpr std::array<std::string_view, 6> kNetworkLayerNames = {"trunk.0",  "trunk.2",  "pi",
                                                                       "vtrunk.0", "vtrunk.2", "v"};

struct NetworkLayers {
  std::array<DenseLayer, 6> layers;

  const DenseLayer& trunk0() const { return layers[0]; }
  const DenseLayer& trunk2() const { return layers[1]; }
  const DenseLayer& pi() const { return layers[2]; }
  const DenseLayer& vtrunk0() const { return layers[3]; }
  const DenseLayer& vtrunk2() const { return layers[4]; }
  const DenseLayer& v() const { return layers[5]; }
  DenseLayer& pi() { return layers[2]; }
};

// "t.pi.<name>.weight" of shape [n_out, n_in] and "t.pi.<name>.bias"; any readable dtype.
Outcome<DenseLayer> dense_layer_load(const PackArrays& arrays, std::string_view name);
// The six layers in order; the first failure of dense_layer_load.
Outcome<NetworkLayers> network_layers_load(const PackArrays& arrays);
// prefix + name + ".weight" / ".bias", with their own failure texts ("<weight> missing", ...).
Outcome<std::vector<DenseLayer>> layer_list_load(const PackArrays& arrays, std::string_view prefix,
                                                 const std::vector<std::string_view>& names);

// The input must hold exactly n_in values: eight partial sums over whole blocks, then the tail.
std::vector<float> dense_layer_forward(const DenseLayer& layer, const std::vector<float>& input);

// Scores of the actions; a flag of 0 pushes its action down to -1e9. As many scores as the shorter
// of the flags and the head.
std::vector<float> mlp_policy_forward(const NetworkLayers& network, const std::vector<float>& input,
                                      const std::vector<u8>& flags);
float mlp_value_forward(const NetworkLayers& network, const std::vector<float>& input);

float tanh_activation(float value);
// e to the power, by the fdlibm algorithm, so that every platform gives the same bits.
double exp_f64(double x);
// The natural logarithm by the fdlibm algorithm: -inf at 0, NaN below it, inf at inf.
double ln_f64(double x);

}  // namespace velmor::engines
