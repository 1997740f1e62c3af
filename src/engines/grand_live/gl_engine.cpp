/*
 * Connects the Grand Live scenario to the engine framework. GrandLiveEngine holds no data and
 * passes its calls to the free functions below. The base model is the policy part of
 * models.refpack written as a pack of its own; a player is built from the engine data, with the
 * arrays of a tuned pack put in place of the policy when one is given. Unreadable packs come back
 * as failures with a text.
 */
#include "engines/grand_live/gl_engine.h"

#include <fmt/core.h>

#include "engines/grand_live/gl_player.h"
#include "engines/hooks/engine_runtime.h"
#include "engines/network/dense_layers.h"

namespace velmor::engines {
namespace {

constexpr u64 kInputWidth = 649;
// The actions are numbered 0 to 18, the numbering that BrainKind's notes and the player's
// action_of follow.
constexpr u64 kActionCount = 19;

class GrandLiveEngine final : public ScenarioEngine {
 public:
  std::string key() const override { return std::string(kGrandLiveKey); }
  std::string display_name() const override { return "Grand Live"; }
  u64 scenario_id() const override { return 3; }
  ModelSignature model_signature() const override { return gl_model_signature(); }
  Outcome<std::string> base_model_load(EngineRuntime& runtime,
                                       const EngineSources& sources) const override {
    return refpack_load(sources, runtime.pack_read_hook());
  }
  bool discovery_flag() const override { return false; }
  std::optional<Outcome<std::string>> builtin_v2_model_id(EngineRuntime&) const override {
    return std::nullopt;
  }
  EngineChoice default_choice() const override { return EngineChoice::builtin(); }
  Outcome<std::pair<u64, u64>> policy_shape(std::string_view pack) const override {
    return gl_policy_shape(pack);
  }
  Outcome<std::shared_ptr<LearnedPlayer>> make_player(EngineRuntime& runtime,
                                                      const EngineSources& sources,
                                                      std::optional<std::string_view> pack,
                                                      const PlayerOptions& options) const override {
    return gl_player_make(sources, pack, options, runtime.pack_read_hook());
  }
};

}  // namespace

Outcome<PackArrays> gl_pack_parse(std::string_view bytes) {
  ParsedPack parsed = refpack_parse(bytes);
  if (!parsed.arrays) {
    return Failure{fmt::format("not a Grand Live model ({})", refpack_error_text(parsed.error))};
  }
  return std::move(*parsed.arrays);
}

PackArrays policy_arrays_take(const PackArrays& arrays) {
  PackArrays policy;
  for (const auto& [name, array] : arrays) {
    // The arrays are copied, since the source is const and the caller may still need it whole.
    if (is_policy_array_name(name)) policy.emplace(name, array);
  }
  return policy;
}

ModelSignature gl_model_signature() { return {"gl-1", kInputWidth, kActionCount}; }

Outcome<std::string> refpack_load(const EngineSources& sources, const PackReadHook& hook) {
  auto arrays = refpack_file_read(sources.data_dir / "engine" / "models.refpack", hook);
  if (!arrays) return arrays.failure();
  const PackArrays policy = policy_arrays_take(*arrays);
  // Without this check a pack holding no policy would be written out as an empty model and pass
  // for a loaded one.
  if (policy.empty()) return Failure{"no policy arrays (t.pi.*) in the models pack"};
  return refpack_write_canonical(policy);
}

Outcome<std::pair<u64, u64>> gl_policy_shape(std::string_view pack) {
  const auto arrays = gl_pack_parse(pack);
  if (!arrays) return arrays.failure();
  // layer_list_load takes a vector of views, so the constant names are copied into one; only the
  // views are copied, not the text.
  const std::vector<std::string_view> names(kNetworkLayerNames.begin(), kNetworkLayerNames.end());
  const auto layers = layer_list_load(*arrays, "t.pi.", names);
  if (!layers) return layers.failure();
  // The input width is taken from the first layer and the action count from the third, so
  // kNetworkLayerNames must list at least three layers. A network of the signature's size gives
  // (649, 19).
  return std::pair((*layers)[0].n_in, (*layers)[2].n_out);
}

Outcome<std::shared_ptr<LearnedPlayer>> gl_player_make(const EngineSources& sources,
                                                       std::optional<std::string_view> pack,
                                                       const PlayerOptions& options,
                                                       const PackReadHook& pack_reader) {
  const BrainSources brain_sources{sources.master_mdb, sources.data_dir / "server",
                                   sources.data_dir / "engine", pack_reader};
  // Left empty, this tells refpack_features to use the policy arrays of models.refpack itself.
  std::optional<PackArrays> policy;
  if (pack) {
    // The tuned pack is parsed before the brain is built, so a bad file is reported without the
    // work of building the tables.
    auto arrays = gl_pack_parse(*pack);
    if (!arrays) return arrays.failure();
    // All arrays of the tuned pack are handed on, not just those policy_arrays_take would pick.
    policy = std::move(*arrays);
  }
  auto brain = refpack_features(brain_sources, std::move(policy));
  if (!brain) return brain.failure();
  // The player takes over the brain, and with it the memo that reset_caches empties; each player
  // made here has its own.
  return std::shared_ptr<LearnedPlayer>(
      std::make_shared<GrandLivePlayer>(options.name, std::move(*brain)));
}

std::shared_ptr<const ScenarioEngine> grand_live_engine() {
  // Each call makes a new object, but as the engine has no fields they all behave alike.
  return std::make_shared<GrandLiveEngine>();
}

}  // namespace velmor::engines
