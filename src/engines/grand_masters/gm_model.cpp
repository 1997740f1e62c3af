/*
 * Reads a Grand Masters model pack into a network and its descriptive card, refusing packs that
 * are not of this kind. The checks run from the outside in: array names, then layer shapes, then
 * the card's scenario, layout and weight digest. A pack without a card is still accepted and gets
 * default details. Heads with 11 outputs are widened as the last step, so code that uses the
 * result deals with 20 actions only.
 */
#include "engines/grand_masters/gm_model.h"

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/json/strict_json.h"
#include "core/text/encoding.h"

namespace velmor::engines {
namespace {

constexpr std::string_view kScenario = "grand-masters";
constexpr std::string_view kCardName = "meta.manifest";

// Lowest byte first whatever the machine's byte order, so digests agree across platforms: 258 is
// written as 02 01 and six zero bytes.
void append_u64(std::string& out, u64 value) {
  for (int byte = 0; byte < 8; ++byte) out += static_cast<char>((value >> (8 * byte)) & 0xFF);
}

// Stops at the first foreign name, before any layer is loaded, so the message names the stray
// array instead of a missing layer.
Outcome<Done> arrays_belong(const PackArrays& arrays) {
  for (const auto& entry : arrays) {
    const std::string& name = entry.first;
    if (name.size() < 5 || (!name.starts_with("t.pi.") && !name.starts_with("meta."))) {
      return Failure{fmt::format(
          "not a Grand Masters model: it carries {} (only t.pi.* and meta.* belong in one)", name)};
    }
  }
  return Done{};
}

Outcome<Done> network_fits(const NetworkLayers& network) {
  // The policy's hidden width is taken from the pack itself. The layers after it must agree with
  // that width, but no particular size is demanded.
  const u64 hidden = network.trunk0().n_out;
  const u64 head = network.pi().n_out;
  const auto layer_fits = [](const DenseLayer& layer, u64 in, u64 out) {
    return layer.n_in == in && layer.n_out == out;
  };
  const bool fits = hidden >= 1 && network.trunk0().n_in == kGmObsWidth &&
                    layer_fits(network.trunk2(), hidden, hidden) && network.pi().n_in == hidden &&
                    (head == kGmActionCount || head == kGmShortActionCount) &&
                    network.vtrunk0().n_in == kGmObsWidth &&
                    network.vtrunk2().n_in == network.vtrunk0().n_out &&
                    network.v().n_in == network.vtrunk2().n_out && network.v().n_out == 1;
  if (fits) return Done{};
  return Failure{fmt::format("network {}->{}->{} / critic {}->1 does not fit {}->H->{}",
                             network.trunk0().n_in, hidden, head, network.vtrunk0().n_in,
                             kGmObsWidth, kGmActionCount)};
}

// Integers are JSON numbers without a fraction or an exponent: 438.0 is not 438.
std::optional<u64> card_integer(const DynValue& value) {
  return value.is_int() ? value.as_uint() : std::nullopt;
}

// Identity is checked first, then shape, then the weights, so a model for another scenario is
// reported as that and not as a digest mismatch.
Outcome<GmModelInfo> card_read(const DynValue& value, const PackArrays& arrays) {
  if (json_string_field(value, "scenario") != kScenario) {
    return Failure{fmt::format("model is for scenario {}, not {}",
                               json_string_field(value, "scenario"), kScenario)};
  }
  const std::string layout = json_string_field(value, "obs_layout");
  const auto width = card_integer(value["obs_dim"]);
  const auto actions = card_integer(value["n_actions"]);
  // A width or action count that is missing or not an integer is empty and fails this test; the
  // message then shows it as 0.
  if (layout != kGmObsLayout || width != kGmObsWidth ||
      (actions != kGmActionCount && actions != kGmShortActionCount)) {
    return Failure{fmt::format("model layout {} {}x{} does not match {} {}x{}", layout,
                               width.value_or(0), actions.value_or(0), kGmObsLayout, kGmObsWidth,
                               kGmActionCount)};
  }
  GmModelInfo info{.id = json_string_field(value, "id"),
                   .region = json_string_field(value, "region"),
                   .rules = json_string_field(value, "rules"),
                   .created = json_string_field(value, "created"),
                   .tool = json_string_field(value, "tool"),
                   .weights_sha256 = json_string_field(value, "weights_sha256"),
                   .setups = value["setups"],
                   .trained = value["trained"],
                   .hidden = card_integer(value["hidden"]).value_or(0)};
  // An absent base or verdict stays unset, which keeps it apart from one that is present but has
  // empty fields.
  if (value["base"].is_object()) info.base = manifest_base_read(value["base"]);
  if (!value["verdict"].is_null()) info.verdict = value["verdict"];
  // The digest is compared only when the card states one; a card without it is accepted unchecked.
  if (!info.weights_sha256.empty() && info.weights_sha256 != gm_weights_digest(arrays)) {
    return Failure{"the weights do not match the manifest's sha256 (a damaged or edited file)"};
  }
  return info;
}

// Output a of the short head, and output 10 + a as output a plus output 10.
void widen_head(DenseLayer& head) {
  const u64 width = head.n_in;
  // The number of plain commands, 10, which is also the index of the one output shared by the
  // wisdom actions.
  const size_t extra = kGmShortActionCount - 1;
  std::vector<float> weights(head.weights.begin(), head.weights.begin() + extra * width);
  std::vector<float> bias(head.bias.begin(), head.bias.begin() + extra);
  for (size_t a = 0; a < extra; ++a) {
    for (size_t k = 0; k < width; ++k) {
      // Weights are stored row by row, one row per output. Adding the rows here and the biases
      // below makes the new output equal the sum of the two old ones for any input: if outputs 3
      // and 10 gave 1.5 and 0.5, output 13 gives 2.0.
      weights.push_back(head.weights[a * width + k] + head.weights[extra * width + k]);
    }
    bias.push_back(head.bias[a] + head.bias[extra]);
  }
  // The old weights and bias are read until the loops end, so they may be replaced only now,
  // together with the output count.
  head.weights = std::move(weights);
  head.bias = std::move(bias);
  head.n_out = kGmActionCount;
}

}  // namespace

std::string gm_weights_digest(const PackArrays& arrays) {
  std::string input;
  for (const auto& [name, array] : arrays) {
    // The card is not a policy array, so it can carry this digest without altering it, and editing
    // the card's other fields leaves the digest valid.
    if (!is_policy_array_name(name)) continue;
    input += name;
    input += array.dtype;
    for (const u64 size : array.shape) append_u64(input, size);
    input += array.bytes;
  }
  return sha256_hex(input);
}

ModelBase manifest_base_read(const DynValue& value) {
  return {json_string_field(value, "id"), json_string_field(value, "sha256")};
}

// A value that is not an object, a missing key and a field that is not text all give an empty
// string. Callers cannot tell these apart, so required fields are compared with the value they
// must have.
std::string json_string_field(const DynValue& value, std::string_view key) {
  const std::string* text = value.is_object() ? value[key].as_string() : nullptr;
  return text ? *text : std::string();
}

Outcome<GmModel> gm_model_manifest_parse(std::string_view bytes) {
  ParsedPack parsed = refpack_parse(bytes);
  if (!parsed.arrays) {
    return Failure{fmt::format("not a model file: {}", refpack_error_text(parsed.error))};
  }
  const PackArrays& arrays = *parsed.arrays;
  if (auto belongs = arrays_belong(arrays); !belongs) return belongs.failure();
  auto network = network_layers_load(arrays);
  if (!network) return network.failure();
  if (auto fits = network_fits(*network); !fits) return fits.failure();
  // Copied out before the network is moved into the model on the next step.
  const u64 hidden = network->trunk0().n_out;

  GmModel model{.network = std::move(*network)};
  const auto card = arrays.find(kCardName);
  if (card == arrays.end()) {
    // Without a card the digest is computed from the weights instead of being checked, and the
    // hidden width comes from the network itself. The id stays empty, so the player falls back to
    // its general label.
    model.info = {.region = "jp",
                  .tool = "velmor",
                  .weights_sha256 = gm_weights_digest(arrays),
                  .hidden = hidden};
  } else {
    const auto text = strict_json_parse(card->second.bytes);
    if (!text) return Failure{fmt::format("{}: {}", kCardName, text.error())};
    auto info = card_read(*text, arrays);
    if (!info) return info.failure();
    model.info = std::move(*info);
  }
  // Done after the shape check, which has to see the head as stored. gm_model_decide refuses a
  // network without 20 outputs, so an older pack could not play without this step.
  if (model.network.pi().n_out == kGmShortActionCount) widen_head(model.network.pi());
  return model;
}

}  // namespace velmor::engines
