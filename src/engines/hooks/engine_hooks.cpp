// The hooks' own state and recording, and the start-up's wiring; the decisions are in the files
// beside this one.
#include "engines/hooks/engine_hooks.h"

#include "core/error.h"
#include "core/log/log.h"
#include "engines/choice/engine_choice_store.h"
#include "engines/gm_career_record/gm_career_record.h"
#include "engines/sources/install_paths.h"

namespace velmor::engines {
namespace {

// The warnings and notices about GM-24 below go out under this one log name, which
// gm24_decisions.cpp uses as well.
constexpr Logger kLog("learned_v2");
// The answer of the GM-24 selection check is kept this long.
constexpr double kSelectionCacheSeconds = 2.0;

}  // namespace

// Members are initialised in their declared order, so models_folder_ can read data_folder_ and
// is_grand_masters_ can read engine_ once the parameters have been moved away. Reordering the
// fields in the class would break this. The engine must not be null, since its key is read here.
LearnedEngineHooks::LearnedEngineHooks(std::shared_ptr<EngineRuntime> runtime,
                                       std::shared_ptr<const ScenarioEngine> engine,
                                       game::EnvLookup environment, Path search_root,
                                       Path data_folder)
    : runtime_(std::move(runtime)),
      engine_(std::move(engine)),
      environment_(std::move(environment)),
      search_root_(std::move(search_root)),
      data_folder_(std::move(data_folder)),
      models_folder_(data_folder_ / "models"),
      is_grand_masters_(engine_->key() == kGrandMastersKey) {}

// The stored choice is checked before the hooks are handed out, so no caller sees them with GM-24
// chosen but not yet switched on. The function is a friend of the class because it sets private
// state.
std::shared_ptr<LearnedEngineHooks> model_registry_build(
    std::shared_ptr<EngineRuntime> runtime, std::shared_ptr<const ScenarioEngine> engine,
    game::EnvLookup environment, Path search_root, Path data_folder) {
  auto hooks = std::make_shared<LearnedEngineHooks>(std::move(runtime), std::move(engine),
                                                    std::move(environment), std::move(search_root),
                                                    std::move(data_folder));
  if (hooks->is_grand_masters() && hooks->gm24_selection_check().first) {
    // gm24_model() returns nothing while this flag is off. The model itself is loaded later, by
    // the first decision that asks for it.
    hooks->gm24_on_.store(true);
    *hooks->gm24_notice_.lock() = Gm24Notice::Builtin;
    kLog.info(
        "Grand Masters: GM-24 selected (built-in); it plays from the next decision, today's engine "
        "covers anything it passes on");
  }
  return hooks;
}

Outcome<EngineSources> LearnedEngineHooks::sources() { return install_paths_discover(*this); }

// Returns whether GM-24 is chosen and whether that is still pending. The lock is held through the
// read of the choice, so threads that arrive together wait for one read and then share its answer.
std::pair<bool, bool> LearnedEngineHooks::gm24_selection_check() {
  auto check = selection_.lock();
  const double now = runtime_->clock().now();
  // An answer taken at 100.0 still serves a call at 101.9; at 102.0 the difference is 2.0, no
  // longer below the limit, and the choice is read again.
  if (check->checked_at &&
      (now < *check->checked_at || now - *check->checked_at < kSelectionCacheSeconds)) {
    return {check->selected, check->pending};
  }
  // The engine test comes first, so for other engines no choice store is built and the answer is
  // false.
  check->selected =
      is_grand_masters_ && EngineChoiceStore(*runtime_, models_folder_)
                                   .engine_choice_get(engine_->key(), engine_->default_choice()) ==
                               EngineChoice::builtin_v2();
  check->checked_at = now;
  check->pending = false;
  return {check->selected, false};
}

// Recording also runs when GM-24 is chosen but not switched on. The atomic flag is read first,
// which spares the selection lock and the read of the choice while GM-24 is on.
bool LearnedEngineHooks::recorder_active() {
  if (!is_grand_masters_) return false;
  if (gm24_on_.load()) return true;
  const auto [selected, pending] = gm24_selection_check();
  return selected || pending;
}

void LearnedEngineHooks::record_exchange(std::string_view kind, std::string_view endpoint,
                                         const DynValue& data) {
  // The selection lock is released again before the record lock is taken, so a slow read of the
  // choice does not hold up a thread that needs the record.
  if (!recorder_active()) return;
  const std::scoped_lock lock(gm24_lock_);
  gm_career_recorder(gm_record_, kind, endpoint, data);
}

GmCareerRecord LearnedEngineHooks::gm_record_copy() {
  const std::scoped_lock lock(gm24_lock_);
  return gm_record_;
}

// Loads GM-24 at the first call that finds it switched on and hands out the same result
// afterwards. The load lock is held throughout, so a second thread waits instead of loading
// another copy.
std::shared_ptr<Gm24Model> LearnedEngineHooks::gm24_model() {
  if (!is_grand_masters_ || !gm24_on_.load()) return nullptr;
  const std::scoped_lock lock(gm24_load_lock_);
  if (gm24_load_.attempted) return gm24_load_.model;
  // Set before the load, so that a failed one is not repeated at the next decision: while this
  // stays set, later calls return the empty model.
  gm24_load_.attempted = true;
  const double started = runtime_->clock().monotonic();
  auto loaded = runtime_->gm24_loader().load([this] { return sources(); });
  if (!loaded) {
    kLog.warn(
        "Grand Masters: GM-24 not used: {}. Today's engine plays (the built-in model when GM-24 "
        "was chosen).",
        loaded.error());
    runtime_->gm24_failed_set(true);
    runtime_->decision_source_fall_back();
    return nullptr;
  }
  const std::string report = (*loaded)->load_report();
  kLog.info("Grand Masters: GM-24 ready in {:.1f}s{}", runtime_->clock().monotonic() - started,
            report.empty() ? std::string() : ", " + report);
  for (const std::string& warning : (*loaded)->load_warnings())
    kLog.warn("Grand Masters: GM-24: {}", warning);
  runtime_->gm24_failed_set(false);
  gm24_load_.model = std::move(*loaded);
  return gm24_load_.model;
}

// Announces GM-24 once while noted stays set. The flag is tested and set under one lock, so of two
// threads one announces. The block ends before the record lock is taken, so the two locks are not
// held together here.
void LearnedEngineHooks::gm24_career_note(Gm24Model& model) {
  {
    const std::scoped_lock lock(gm24_load_lock_);
    if (gm24_load_.noted) return;
    gm24_load_.noted = true;
  }
  const std::string label = model.label();
  // The kind "model" makes decision_source_note() leave this entry in place when another engine
  // reports itself.
  runtime_->decision_source_set(DynObject{{"kind", "model"}, {"label", label}});
  const auto [start_seen, calls] = [&] {
    const std::scoped_lock lock(gm24_lock_);
    return std::pair(gm_record_.career_start_seen, gm_record_.call_count);
  }();
  kLog.info("Grand Masters: {} plays this career (career start seen: {}, records {})", label,
            start_seen, calls);
}

// The record lock is held for the whole evaluation, so record_exchange() cannot change the record
// under the model. An exception derived from std::exception becomes an Error answer, which the
// decision methods treat as no pick.
Gm24Answer LearnedEngineHooks::gm24_evaluate(Gm24Model& model, Gm24Phase phase,
                                             const DynValue& state,
                                             std::span<const i64> excluded_ids) {
  const std::scoped_lock lock(gm24_lock_);
  try {
    return model.evaluate(phase, state, excluded_ids, gm_record_);
  } catch (const std::exception&) {
    return {Gm24Answer::Kind::Error, 0, "panicked"};
  }
}

void builtin_model_source_install(const std::shared_ptr<EngineRuntime>& runtime,
                                  game::EnvLookup environment, Path search_root, Path data_folder) {
  // The runtime stores the function set below, so a shared pointer inside it would make the
  // runtime keep itself alive.
  const std::weak_ptr<EngineRuntime> held = runtime;
  runtime->builtin_model_source_set(
      [held, environment, search_root, data_folder](std::string_view key) -> Outcome<std::string> {
        const std::shared_ptr<EngineRuntime> shared = held.lock();
        if (!shared) return Failure{"the program is closing"};
        const auto engine = engine_find(scenario_engines_builtin(), key);
        if (!engine) return Failure{std::string(key) + " is not linked"};
        // A short-lived object that carries the paths to the discovery. The plain constructor
        // leaves GM-24 off.
        LearnedEngineHooks hooks(shared, engine, environment, search_root, data_folder);
        const auto sources = install_paths_discover(hooks);
        if (!sources) return sources.failure();
        return engine->base_model_load(*shared, *sources);
      });
}

EngineHooksPair engine_hooks_start(const std::shared_ptr<EngineRuntime>& runtime,
                                   const game::EnvLookup& environment, const Path& search_root,
                                   const Path& data_folder) {
  EngineHooksPair hooks;
  builtin_model_source_install(runtime, environment, search_root, data_folder);
  // An engine that is not linked leaves its pointer null, so callers must test both.
  if (auto engine = engine_find(scenario_engines_builtin(), kGrandLiveKey)) {
    hooks.grand_live =
        model_registry_build(runtime, std::move(engine), environment, search_root, data_folder);
  }
  // Setting the source again also empties the cache, so nothing stored there while the Grand Live
  // hooks were made is carried over.
  builtin_model_source_install(runtime, environment, search_root, data_folder);
  if (auto engine = engine_find(scenario_engines_builtin(), kGrandMastersKey)) {
    hooks.grand_masters =
        model_registry_build(runtime, std::move(engine), environment, search_root, data_folder);
  }
  return hooks;
}

}  // namespace velmor::engines
