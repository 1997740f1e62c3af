// The manifest of a tuned model file: what the model is, what it was made from and for, and the
// content hash over the manifest and the plain pack.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/scenario/scenario_engine.h"
#include "platform/files.h"

namespace velmor::engines {

inline constexpr i64 kModelFileFormat = 1;

struct ModelManifest {
  i64 format = 0;
  std::string id;
  std::string name;
  std::string scenario;
  std::string region;
  u64 obs = 0;      // the model's input width
  u64 actions = 0;  // its number of actions
  std::string rules_version;
  std::string mdb_version;
  std::string base_id;
  std::string base_sha256;
  DynArray setups;  // trainee and deck records; the first one counts
  DynValue training;
  std::optional<DynValue> verdict;
  i64 created = 0;
  std::string tester_version;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

// A model as its file holds it: the manifest and the plain tuned pack.
struct LoadedModel {
  ModelManifest manifest;
  std::string payload;
  Path source;  // the file it was read from, when it was
  // The manifest as that file stores it, which its content hash covers; empty when it was not read.
  std::string manifest_text;
};

// Members of another type read as their defaults.
ModelManifest manifest_from_json(const DynObject& members);
// All sixteen members in record order; "verdict" null when there is none.
DynObject manifest_to_json(const ModelManifest& manifest);

// The warnings of a model that can play for the engine (none, or that master.mdb has changed), or
// why it cannot: the scenario first, then the shape, then the rules.
Outcome<std::vector<std::string>> model_fit_check(const ModelManifest& manifest,
                                                  std::string_view scenario,
                                                  const ModelSignature& signature,
                                                  const std::optional<std::string>& mdb_version);

}  // namespace velmor::engines
