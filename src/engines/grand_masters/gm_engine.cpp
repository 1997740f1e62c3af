/*
 * Presents Grand Masters to the rest of the program as a scenario engine, with a thin class whose
 * overrides forward to free functions. Those functions check the built-in model, read the id of
 * the separate GM-24 package, and build a player from a given pack or from the built-in model.
 * Model bytes go through the same manifest parser on each of these paths, so a pack is accepted or
 * refused by the same rules whether its shape is asked for or it is about to play.
 */
#include "engines/grand_masters/gm_engine.h"

#include <fmt/core.h>

#include "engines/grand_masters/gm_model.h"
#include "engines/grand_masters/gm_player.h"
#include "engines/grand_masters_model/gm_package.h"
#include "engines/hooks/engine_runtime.h"

namespace velmor::engines {
namespace {

// Holds no state: the built-in data belongs to the runtime passed into the calls. Arguments left
// unnamed, such as the engine sources, are not used by this scenario.
class GrandMastersEngine final : public ScenarioEngine {
 public:
  std::string key() const override { return std::string(kGrandMastersKey); }
  std::string display_name() const override { return "Grand Masters"; }
  u64 scenario_id() const override { return 5; }
  ModelSignature model_signature() const override { return gm_model_signature(); }
  Outcome<std::string> base_model_load(EngineRuntime& runtime,
                                       const EngineSources&) const override {
    return gm_model_load(runtime);
  }
  bool discovery_flag() const override { return true; }
  std::optional<Outcome<std::string>> builtin_v2_model_id(EngineRuntime& runtime) const override {
    return builtin_gm_model_id(runtime);
  }
  EngineChoice default_choice() const override { return EngineChoice::builtin_v2(); }
  Outcome<std::pair<u64, u64>> policy_shape(std::string_view pack) const override {
    return gm_policy_shape(pack);
  }
  Outcome<std::shared_ptr<LearnedPlayer>> make_player(EngineRuntime& runtime, const EngineSources&,
                                                      std::optional<std::string_view> pack,
                                                      const PlayerOptions& options) const override {
    return gm_player_make(runtime, pack, options);
  }
};

}  // namespace

// Names the input layout, the action set and the simulator with its version, here
// "gm-obs-v1+gm-act-v2+sim:velmor-sim-gm-v21", followed by the network's input and output counts.
ModelSignature gm_model_signature() {
  return {fmt::format("{}+{}+{}-v{}", kGmObsLayout, "gm-act-v2", "sim:velmor-sim-gm", 21),
          kGmObsWidth, kGmActionCount};
}

Outcome<std::string> gm_model_load(EngineRuntime& runtime) {
  const std::string& model = runtime.builtin_gm_model();
  // Parsed only to prove that it reads; the caller receives the raw bytes and parses them again
  // when it needs the network.
  if (auto parsed = gm_model_manifest_parse(model); !parsed) {
    return Failure{fmt::format("the built-in Grand Masters model: {}", parsed.error())};
  }
  return model;
}

Outcome<std::string> builtin_gm_model_id(EngineRuntime& runtime) {
  // Reads the GM-24 package, not the model pack that gm_model_load returns.
  return gm_package_model_id(runtime.builtin_gm_package());
}

Outcome<std::pair<u64, u64>> gm_policy_shape(std::string_view pack) {
  if (auto parsed = gm_model_manifest_parse(pack); !parsed) return parsed.failure();
  // Constants are enough once parsing succeeds, because the parser refuses other input widths and
  // widens short heads. A pack stored with 11 outputs therefore reports 20.
  return std::pair(kGmObsWidth, kGmActionCount);
}

Outcome<std::shared_ptr<LearnedPlayer>> gm_player_make(EngineRuntime& runtime,
                                                       std::optional<std::string_view> pack,
                                                       const PlayerOptions& options) {
  std::string bytes;
  // Only a missing pack selects the built-in model. One that is present but empty or damaged is
  // parsed as given, and its error is returned with no fallback.
  if (pack) {
    bytes = std::string(*pack);
  } else {
    auto builtin = gm_model_load(runtime);
    if (!builtin) return builtin.failure();
    bytes = std::move(*builtin);
  }
  auto model = gm_model_manifest_parse(bytes);
  if (!model) return model.failure();
  // The built-in model's lines carry its id rather than a pack's name.
  return gm_decisions_player(std::move(*model), pack ? options.name : std::string());
}

std::shared_ptr<const ScenarioEngine> grand_masters_engine() {
  return std::make_shared<GrandMastersEngine>();
}

}  // namespace velmor::engines
