// A Grand Masters model: a pack of the small policy network ("t.pi.*") and, as a rule, a model
// card ("meta.manifest"). The built-in model and tuned Grand Masters models are read here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"
#include "engines/network/dense_layers.h"

namespace velmor::engines {

inline constexpr std::string_view kGmObsLayout = "gm-obs-v1";
inline constexpr u64 kGmObsWidth = 438;
inline constexpr u64 kGmActionCount = 20;
// The older heads, widened to the 20 actions.
inline constexpr u64 kGmShortActionCount = 11;

struct ModelBase {
  std::string id;
  std::string sha256;
};

struct GmModelInfo {
  std::string id;
  std::string region;
  std::string rules;
  std::string created;
  std::string tool;
  std::string weights_sha256;
  std::optional<ModelBase> base;
  DynValue setups;
  DynValue trained;
  std::optional<DynValue> verdict;
  u64 hidden = 0;
};

struct GmModel {
  NetworkLayers network;  // its head always has 20 outputs
  GmModelInfo info;
};

// SHA-256 over the "t.pi." arrays in name order: name, dtype, each size as 8 bytes little-endian,
// data. In lower-case hexadecimal.
std::string gm_weights_digest(const PackArrays& arrays);

// The base record of a manifest: its "id" and "sha256" texts, empty where missing.
ModelBase manifest_base_read(const DynValue& value);
std::string json_string_field(const DynValue& value, std::string_view key);

Outcome<GmModel> gm_model_manifest_parse(std::string_view bytes);

}  // namespace velmor::engines
