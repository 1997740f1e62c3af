/*
 * Writes the six network layers and a JSON description as named arrays of one pack, and reads that
 * description back from a pack's bytes. It also computes the digest by which the description
 * identifies a practice world.
 */
#include "fit_policy/fit_pack.h"

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/json/json.h"
#include "engines/pack/refpack.h"
#include "practice/master/master_database.h"
#include "practice/world/world.h"

namespace velmor::fit {

std::string fit_pack_write(const engines::NetworkLayers& layers, const DynValue& meta) {
  engines::PackArrays arrays;
  for (size_t i = 0; i < layers.layers.size(); ++i) {
    const engines::DenseLayer& layer = layers.layers[i];
    // The name comes from the layer's index, so the policy layers must stay at 0 to 2 and the
    // value layers at 3 to 5.
    const std::string prefix = fmt::format("t.pi.{}", engines::kNetworkLayerNames[i]);
    // The shape is outputs by inputs, as each row holds the inputs of one output.
    engines::pack_array_insert(
        arrays, prefix + ".weight",
        engines::pack_array_from_f32({layer.n_out, layer.n_in}, layer.weights));
    engines::pack_array_insert(arrays, prefix + ".bias",
                               engines::pack_array_from_f32({layer.n_out}, layer.bias));
  }
  // No race model is fitted; the tables' reader wants the set present and empty.
  engines::pack_array_insert(arrays, "t.race.0.0", engines::pack_array_from_f32({0, 1, 1}, {}));
  // A first dimension of 0 makes the element count 0, which matches the empty list of values.
  engines::pack_array_insert(arrays, "t.race.0.1", engines::pack_array_from_f32({0, 1}, {}));
  const std::string text = json_dumps(meta);
  // The JSON text is stored as plain bytes, with its length as the only dimension.
  engines::pack_array_insert(arrays, kFitMetaName, engines::PackArray{"u8", {text.size()}, text});
  return engines::refpack_write_canonical(arrays);
}

DynValue fit_pack_meta(std::string_view pack) {
  const engines::ParsedPack parsed = engines::refpack_parse(pack);
  if (!parsed.arrays) throw value_error(engines::refpack_error_text(parsed.error));
  const auto found = parsed.arrays->find(kFitMetaName);
  if (found == parsed.arrays->end()) throw value_error("the pack has no meta.fit");
  return json_loads_value(found->second.bytes);
}

std::string practice_world_digest(u64 world_seed) {
  return sha256_hex(practice::master_database(practice::make_world(world_seed)));
}

}  // namespace velmor::fit
