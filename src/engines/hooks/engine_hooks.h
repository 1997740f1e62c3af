// The engine hooks: the one way career code consults a learned engine. The start-up makes one
// object per engine (Grand Live, Grand Masters) that lives for the whole run and is shared by the
// career runner, the dashboard's workers and the threads that trace game calls; each group of
// its fields has a lock of its own. Every answer of none leaves the decision to the caller's
// rules, and no operation fails towards the career.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "career/decision/learned_player.h"
#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"
#include "engines/hooks/engine_runtime.h"
#include "engines/scenario/scenario_engine.h"
#include "game/steam/install_location.h"

namespace velmor::engines {

using SkillGroups = std::vector<std::vector<i64>>;

// What a Grand Masters career's skill purchases are told by the preset, and the career's plan.
struct SkillGuidance {
  std::vector<i64> blocked;  // ascending, without repeats
  SkillGroups priorities;    // each ascending; an id in at most one group
  bool plan_known = false;   // unknown at every career start
};

// The GM-24 source last announced in the log.
enum class Gm24Notice : u8 { NotSelected, Builtin };

class LearnedEngineHooks {
 public:
  // search_root: where the data-source discovery starts (the base folder); data_folder: the
  // runtime folder, which holds "models".
  LearnedEngineHooks(std::shared_ptr<EngineRuntime> runtime,
                     std::shared_ptr<const ScenarioEngine> engine, game::EnvLookup environment,
                     Path search_root, Path data_folder);

  // The thirteen operations, in their order.
  std::optional<career::EnginePick> turn_command(const DynValue& state,
                                                 std::span<const i64> excluded_ids);
  void career_begin();
  career::PurchasePick purchase_pick(const DynValue& state);
  std::optional<career::EnginePick> event_option(const DynValue& state, const DynValue& event,
                                                 std::optional<i64> trained_command);
  std::optional<career::WisdomPick> goddess_wisdom(const DynValue& state);
  std::optional<career::EnginePick> race_pick(const DynValue& state,
                                              std::span<const i64> excluded_ids);
  bool skill_plan_ready();
  // Nothing, why there is no plan, or the groups to buy one after the other.
  std::optional<Outcome<SkillGroups>> turn_skill_plan(const DynValue& data);
  std::optional<Outcome<std::vector<i64>>> career_end_skill_plan(const DynValue& data);
  void set_blocked_skills(std::span<const i64> ids);
  void set_skill_priorities(const SkillGroups& groups);
  void record_exchange(std::string_view kind, std::string_view endpoint, const DynValue& data);
  bool recorder_active();

  const Path& models_folder() const { return models_folder_; }
  const Path& search_root() const { return search_root_; }
  const Path& data_folder() const { return data_folder_; }
  const ScenarioEngine& engine() const { return *engine_; }
  const game::EnvLookup& environment() const { return environment_; }
  EngineRuntime& runtime() const { return *runtime_; }
  bool is_grand_masters() const { return is_grand_masters_; }

  // The choice of the current career, fixed by its first consultation.
  Guarded<std::optional<EngineChoice>>& choice_cache() { return choice_cache_; }
  // The engine data and master.mdb of this engine, found afresh.
  Outcome<EngineSources> sources();
  // The career's learned player; nothing plays the rules.
  std::shared_ptr<LearnedPlayer> career_player(const DynValue& state);
  // None for the rules; a player; or why the choice cannot play.
  Outcome<std::shared_ptr<LearnedPlayer>> player_make(const EngineChoice& choice);

  // GM-24 when it plays this career and has loaded.
  std::shared_ptr<Gm24Model> gm24_model();
  // A copy of the running career's record, taken under the record lock.
  GmCareerRecord gm_record_copy();

 private:
  friend std::shared_ptr<LearnedEngineHooks> model_registry_build(
      std::shared_ptr<EngineRuntime> runtime, std::shared_ptr<const ScenarioEngine> engine,
      game::EnvLookup environment, Path search_root, Path data_folder);

  struct PlayerCache {
    std::optional<std::string> label;
    std::shared_ptr<LearnedPlayer> player;
  };
  struct Gm24State {
    bool attempted = false;
    std::shared_ptr<Gm24Model> model;
    bool noted = false;  // this career's "plays this career" line
  };
  struct SelectionCheck {
    std::optional<double> checked_at;
    bool selected = false;
    bool pending = false;
  };

  std::pair<bool, bool> gm24_selection_check();
  void gm24_career_note(Gm24Model& model);
  Gm24Answer gm24_evaluate(Gm24Model& model, Gm24Phase phase, const DynValue& state,
                           std::span<const i64> excluded_ids);

  std::shared_ptr<EngineRuntime> runtime_;
  std::shared_ptr<const ScenarioEngine> engine_;
  game::EnvLookup environment_;
  Path search_root_;
  Path data_folder_;
  Path models_folder_;
  bool is_grand_masters_ = false;
  std::atomic<bool> gm24_on_ = false;

  std::mutex gm24_load_lock_;
  Gm24State gm24_load_;
  std::mutex gm24_lock_;  // the record lock: GM-24's evaluations, plans and recording
  GmCareerRecord gm_record_;
  Guarded<SelectionCheck> selection_;
  Guarded<Gm24Notice> gm24_notice_;
  Guarded<SkillGuidance> skill_guidance_;
  Guarded<PlayerCache> player_cache_;
  Guarded<std::optional<EngineChoice>> choice_cache_;
};

std::shared_ptr<LearnedEngineHooks> model_registry_build(
    std::shared_ptr<EngineRuntime> runtime, std::shared_ptr<const ScenarioEngine> engine,
    game::EnvLookup environment, Path search_root, Path data_folder);

// Installs the source of the built-in models that tuned model files are stored against.
void builtin_model_source_install(const std::shared_ptr<EngineRuntime>& runtime,
                                  game::EnvLookup environment, Path search_root, Path data_folder);

// Both hooks of the run; either may be missing.
struct EngineHooksPair {
  std::shared_ptr<LearnedEngineHooks> grand_live;
  std::shared_ptr<LearnedEngineHooks> grand_masters;
};

// The start-up's wiring: source, Grand Live hooks, source again, Grand Masters hooks.
EngineHooksPair engine_hooks_start(const std::shared_ptr<EngineRuntime>& runtime,
                                   const game::EnvLookup& environment, const Path& search_root,
                                   const Path& data_folder);

}  // namespace velmor::engines
