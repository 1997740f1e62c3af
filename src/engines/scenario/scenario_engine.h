// The learned engine of one scenario, and the registry of the two that the program has: Grand
// Live and Grand Masters. Engines keep no state, so one handle serves every thread.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "career/decision/learned_player.h"
#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/scenario/engine_choice.h"
#include "platform/files.h"

namespace velmor::engines {

class EngineRuntime;

inline constexpr std::string_view kGrandLiveKey = "grand-live";
inline constexpr std::string_view kGrandMastersKey = "grand-masters";

// What a tuned model must carry to play for an engine.
struct ModelSignature {
  std::string rules;
  u64 input_width = 0;
  u64 action_count = 0;
};

// The name a player is made under ("built-in", or a tuned model's name).
struct PlayerOptions {
  std::string name;
  u64 rollouts = 0;  // printed in the ready line; no player searches
};

// Where the engine data and the master database were found.
struct EngineSources {
  Path data_dir;  // holds server/ and engine/
  Path master_mdb;
  u64 found_at = 0;  // seconds since 1970
};

// The per-career decision maker of a learned engine. Every answer comes with its line; no answer
// leaves the decision to the caller's rules.
class LearnedPlayer {
 public:
  virtual ~LearnedPlayer() = default;

  virtual std::optional<career::EnginePick> decide_turn(const DynValue& state,
                                                        std::span<const i64> excluded_ids) = 0;
  virtual void reset_caches() = 0;
  // Grand Live lessons; Grand Masters goddess wisdom.
  virtual career::PurchasePick pick_purchase(const DynValue& state) = 0;
  virtual std::optional<career::EnginePick> choose_event_option(
      const DynValue& state, const DynValue& event, std::optional<i64> trained_command) = 0;
};

class ScenarioEngine {
 public:
  virtual ~ScenarioEngine() = default;

  virtual std::string key() const = 0;
  virtual std::string display_name() const = 0;
  virtual u64 scenario_id() const = 0;
  virtual ModelSignature model_signature() const = 0;
  virtual Outcome<std::string> base_model_load(EngineRuntime& runtime,
                                               const EngineSources& sources) const = 0;
  // Whether the data-source discovery may answer without engine data.
  virtual bool discovery_flag() const = 0;
  // Nothing when the scenario has no second built-in model.
  virtual std::optional<Outcome<std::string>> builtin_v2_model_id(EngineRuntime& runtime) const = 0;
  virtual EngineChoice default_choice() const = 0;
  // (input width, action count) of the pack's policy network.
  virtual Outcome<std::pair<u64, u64>> policy_shape(std::string_view pack) const = 0;
  virtual Outcome<std::shared_ptr<LearnedPlayer>> make_player(
      EngineRuntime& runtime, const EngineSources& sources, std::optional<std::string_view> pack,
      const PlayerOptions& options) const = 0;
};

using EngineList = std::vector<std::shared_ptr<const ScenarioEngine>>;

// Grand Live, then Grand Masters; a new list on every call.
EngineList scenario_engines_builtin();
// The first engine whose key is `key`, byte for byte.
std::shared_ptr<const ScenarioEngine> engine_find(const EngineList& engines, std::string_view key);

}  // namespace velmor::engines
