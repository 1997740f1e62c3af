/*
 * Converts a model's manifest between JSON and ModelManifest, and judges whether a model fits the
 * engine. Reading does not fail: a missing or wrongly typed text or number becomes empty or 0, and
 * it is left to later checks to refuse it. The format and content hash are checked by
 * model_bytes_read, the scenario, shape and rules by model_fit_check.
 */
#include "engines/models/model_manifest.h"

#include <fmt/core.h>

namespace velmor::engines {
namespace {

std::string text_of(const DynObject& members, std::string_view key) {
  const DynValue* value = members.find(key);
  return value && value->is_string() ? *value->as_string() : std::string();
}

// Only a JSON integer counts: the text "3" gives 0, the same as a missing member.
i64 signed_of(const DynObject& members, std::string_view key) {
  const DynValue* value = members.find(key);
  if (!value || !value->is_int()) return 0;
  return value->as_int().value_or(0);
}

// An integer that as_uint cannot give also becomes 0, so the reader can't tell it from a real 0.
u64 unsigned_of(const DynObject& members, std::string_view key) {
  const DynValue* value = members.find(key);
  if (!value || !value->is_int()) return 0;
  if (const auto number = value->as_uint()) return *number;
  return 0;
}

}  // namespace

ModelManifest manifest_from_json(const DynObject& members) {
  ModelManifest manifest;
  manifest.format = signed_of(members, "format");
  manifest.id = text_of(members, "id");
  manifest.name = text_of(members, "name");
  manifest.scenario = text_of(members, "scenario");
  manifest.region = text_of(members, "region");
  manifest.obs = unsigned_of(members, "obs");
  manifest.actions = unsigned_of(members, "actions");
  manifest.rules_version = text_of(members, "rules_version");
  manifest.mdb_version = text_of(members, "mdb_version");
  // The nested base object is held as two flat fields, and manifest_to_json nests them again. If
  // base is not an object, both stay empty.
  if (const DynValue* base = members.find("base"); base && base->is_object()) {
    manifest.base_id = text_of(base->members(), "id");
    manifest.base_sha256 = text_of(base->members(), "sha256");
  }
  if (const DynValue* setups = members.find("setups"); setups && setups->is_array()) {
    manifest.setups = setups->items();
  }
  if (const DynValue* training = members.find("training")) manifest.training = *training;
  // A null verdict and a missing one both leave the field without a value; writing turns that into
  // null, so the member is present in the output either way.
  if (const DynValue* verdict = members.find("verdict"); verdict && !verdict->is_null()) {
    manifest.verdict = *verdict;
  }
  manifest.created = signed_of(members, "created");
  manifest.tester_version = text_of(members, "tester_version");
  manifest.sha256 = text_of(members, "sha256");
  return manifest;
}

// When the stored text does not end with its sha256, content_hash hashes this output without that
// member. Adding, renaming or moving a member here would change that hash, and such files would no
// longer load. Members that ModelManifest has no field for are lost, which is why model_file_write
// prefers the stored text.
DynObject manifest_to_json(const ModelManifest& manifest) {
  return {{"format", manifest.format},
          {"id", manifest.id},
          {"name", manifest.name},
          {"scenario", manifest.scenario},
          {"region", manifest.region},
          {"obs", manifest.obs},
          {"actions", manifest.actions},
          {"rules_version", manifest.rules_version},
          {"mdb_version", manifest.mdb_version},
          {"base", DynObject{{"id", manifest.base_id}, {"sha256", manifest.base_sha256}}},
          {"setups", manifest.setups},
          {"training", manifest.training},
          {"verdict", manifest.verdict.value_or(DynValue())},
          {"created", manifest.created},
          {"tester_version", manifest.tester_version},
          {"sha256", manifest.sha256}};
}

// A failure means that the model cannot be played, and the first mismatch ends the check. A
// success may still carry warnings, which the caller has to pass on if they are to be seen.
Outcome<std::vector<std::string>> model_fit_check(const ModelManifest& manifest,
                                                  std::string_view scenario,
                                                  const ModelSignature& signature,
                                                  const std::optional<std::string>& mdb_version) {
  if (manifest.scenario != scenario) {
    return Failure{fmt::format(
        "this model is for {}, not {}",
        manifest.scenario.empty() ? "an unknown scenario" : manifest.scenario, scenario)};
  }
  // Both numbers must match exactly: a model of 120 -> 14 is refused by an engine of 128 -> 14. A
  // manifest without them reads as 0 -> 0.
  if (manifest.obs != signature.input_width || manifest.actions != signature.action_count) {
    return Failure{fmt::format(
        "this model's shape is {} -> {}, the engine needs {} -> {} (made for another engine "
        "version)",
        manifest.obs, manifest.actions, signature.input_width, signature.action_count)};
  }
  if (manifest.rules_version != signature.rules) {
    return Failure{fmt::format(
        "this model was trained on engine rules {}, this Velmor plays {}: tune a new one",
        manifest.rules_version, signature.rules)};
  }
  std::vector<std::string> warnings;
  // The warning needs both versions: with no mdb_version given, or none in the manifest, there is
  // nothing to compare and the list stays empty.
  if (mdb_version && !manifest.mdb_version.empty() && manifest.mdb_version != *mdb_version) {
    warnings.push_back(fmt::format(
        "trained on another master.mdb ({} vs {}): the game has updated since; a fresh tune may "
        "do better",
        manifest.mdb_version, *mdb_version));
  }
  return warnings;
}

}  // namespace velmor::engines
