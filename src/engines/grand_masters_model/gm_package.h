// The GM-24 package: a model pack whose "t.pi." arrays hold the policy-and-value network
// (1248 -> H -> 32, with its critic) and whose "meta.manifest" says what it was trained for. The
// reader proves that the package fits this engine, the layouts by their digests and the rules
// version included, and answers the first fault in words that name it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/grand_masters/gm_model.h"
#include "engines/grand_masters_model/gm_layouts.h"
#include "engines/network/dense_layers.h"

namespace velmor::engines {

inline constexpr std::string_view kGmModelFormat = "velmor-model/1";
inline constexpr std::string_view kGmSimRules = "sim:velmor-sim-gm";
inline constexpr u32 kGmRulesVersion = 24;

struct GmManifest {
  std::string id;
  std::string region;
  std::vector<GmPhase> phases;  // without repeats, always with Command
  std::string master_sha;       // empty, or 16 lower-case hexadecimal digits
  std::string created;
  std::string tool;
  std::string weights_sha256;
  std::optional<ModelBase> base;
  DynValue setups;
  DynValue trained;
  std::optional<DynValue> verdict;
  u64 hidden = 0;
  u32 rules_version = 0;
};

struct GmPackage {
  NetworkLayers network;
  GmManifest manifest;
};

// "gm-obs-v2+gm-act-v3+sim:velmor-sim-gm-v24".
std::string gm24_rules_text(u32 version = kGmRulesVersion);

std::optional<GmPhase> gm_phase_parse(std::string_view name);
std::optional<u32> rules_version_parse(std::string_view rules);

// The network and its width.
Outcome<std::pair<NetworkLayers, u64>> gm_network_load(const PackArrays& arrays);
Outcome<GmPackage> gm_package_from_arrays(const PackArrays& arrays);
// Empty bytes: "this build has no Grand Masters model"; every other fault begins with "the Grand
// Masters model file: ".
Outcome<GmPackage> gm_package_parse(std::string_view bytes);

// The id in the manifest of the package, once it reads.
Outcome<std::string> gm_package_model_id(std::string_view package);

}  // namespace velmor::engines
