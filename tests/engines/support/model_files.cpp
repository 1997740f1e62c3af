/*
 * Makes model packs and model files small enough to check by hand, and a runtime that serves a
 * given built-in model. A pack from small_pack can be the payload and a manifest from manifest_of
 * the header that version_one_file joins into one file.
 */
#include "engines/support/model_files.h"

#include "core/crypto/crypto.h"
#include "engines/models/model_file.h"
#include "engines/pack/refpack.h"

namespace velmor::engines {

std::string small_pack(float seed) {
  PackArrays arrays;
  pack_array_insert(arrays, "t.pi.weight",
                    pack_array_from_f32({2, 2}, {seed, seed + 1, seed + 2, seed + 3}));
  pack_array_insert(arrays, "t.pi.bias", pack_array_from_f32({2}, {seed * 2, seed * 3}));
  return refpack_write_canonical(arrays);
}

DynObject manifest_of(std::string_view id, i64 created) {
  return {
      {"format", 1},
      {"id", id},
      {"name", std::string("Tune ") + std::string(id)},
      {"scenario", "grand-live"},
      {"region", "practice"},
      {"obs", 649},
      {"actions", 19},
      {"rules_version", "gl-1"},
      {"mdb_version", ""},
      {"base", DynObject{{"id", "builtin"}, {"sha256", ""}}},
      {"setups", DynArray{DynObject{{"trainee", 100101}, {"deck", DynArray{1, 2, 3, 4, 5, 6}}}}},
      {"training", DynObject{{"rate", 12.5}}},
      {"verdict", DynObject{{"pass", true}}},
      {"created", created},
      {"tester_version", "practice"}};
}

std::string version_one_file(DynObject manifest, std::string_view payload) {
  // The hash covers the manifest without its sha256 member, followed by the payload, so an old
  // value has to go first. The closing brace is then taken off to append the hash as the last
  // member: {"a":1} becomes {"a":1,"sha256":"..."}.
  manifest.remove("sha256");
  std::string text = manifest_compact_text(manifest);
  const std::string hash = sha256_hex(text + std::string(payload));
  text.pop_back();
  text += ",\"sha256\":\"" + hash + "\"}";
  std::string bytes(kModelMagicV1);
  // The length of the finished text, hash included, goes in as eight bytes, lowest first: 300 is
  // 2C 01 and six zeros.
  for (int at = 0; at < 8; ++at) bytes += static_cast<char>((text.size() >> (8 * at)) & 0xFF);
  return bytes + text + std::string(payload);
}

std::shared_ptr<EngineRuntime> runtime_with_builtin(std::string builtin) {
  // Static, so that the clock outlives the runtimes handed out.
  static SystemClock clock;
  auto runtime = std::make_shared<EngineRuntime>(EngineRuntime::Parts{.clock = clock});
  if (!builtin.empty()) {
    runtime->builtin_model_source_set(
        [builtin](std::string_view) -> Outcome<std::string> { return builtin; });
  }
  return runtime;
}

}  // namespace velmor::engines
