/*
 * Gathers everything known about one scenario's engine into a single JSON object. The scenario's
 * engine is looked up first, and its signature is then used to judge each model file listed from
 * the models folder. Next the base model is test-loaded, and the stored choice is read with the
 * engine's default as fallback. An absent folder, engine or data source does not stop the report:
 * the fields that depend on it get null, an empty list, a default or a reason text.
 */
#include "engines/status/engine_status.h"

#include <fmt/core.h>

#include "engines/choice/engine_choice_json.h"
#include "engines/choice/engine_choice_store.h"
#include "engines/models/model_folder.h"

namespace velmor::engines {
namespace {

constexpr std::string_view kCannotPlayYet = "this build cannot play this scenario's models yet";

DynObject pack_entry(const LoadedModel& model, std::string_view key,
                     const std::optional<ModelSignature>& signature,
                     const std::optional<std::string>& mdb_version) {
  DynObject entry = manifest_to_json(model.manifest);
  entry.set("bytes", static_cast<u64>(model.payload.size()));
  // There is no signature when the scenario has no engine or the context has no sources. The fit
  // cannot be judged then, so the manifest and size are still shown, with playable false.
  if (!signature) {
    entry.set("playable", false);
    entry.set("why_not", kCannotPlayYet);
    entry.set("notes", nullptr);
    return entry;
  }
  const auto fit = model_fit_check(model.manifest, key, *signature, mdb_version);
  entry.set("playable", fit.ok());
  // A fit fills notes and leaves why_not null; a misfit puts its error in why_not and leaves notes
  // null.
  entry.set("why_not", fit ? DynValue() : DynValue(fit.error()));
  entry.set("notes", fit ? DynValue(*fit) : DynValue());
  return entry;
}

// The engine's answer has two layers. An empty outer value means there is no such model to report
// and gives null, while the inner result tells whether the model loaded or carries the error for
// "why".
DynValue second_model_of(const StatusContext& context, const ScenarioEngine* engine) {
  if (!engine) return nullptr;
  const auto model = engine->builtin_v2_model_id(context.runtime);
  if (!model) return nullptr;
  if (*model) return DynObject{{"ok", true}, {"model", "GM-24"}, {"why", nullptr}};
  return DynObject{{"ok", false}, {"model", nullptr}, {"why", model->error()}};
}

}  // namespace

bool rules_retired_for(std::string_view scenario) {
  return scenario == kGrandLiveKey || scenario == kGrandMastersKey;
}

std::string rules_retired_note(std::string_view scenario) {
  // Any other key stands in as its own name, so "abc" gives "the rules engine is retired for abc:
  // pick a learned engine".
  const std::string_view name = scenario == kGrandLiveKey      ? "Grand Live"
                                : scenario == kGrandMastersKey ? "Grand Masters"
                                                               : scenario;
  return fmt::format("the rules engine is retired for {}: pick a learned engine", name);
}

DynObject engine_status_json(const StatusContext& context, const ScenarioEntry& row) {
  const auto engine = engine_find(context.engines, row.key);
  std::optional<ModelSignature> signature;
  if (engine && context.sources) signature = engine->model_signature();

  ModelListing listing;
  if (context.models_folder) {
    if (auto listed = models_list(context.runtime, *context.models_folder, row.key)) {
      listing = std::move(listed).value();
    }
  }
  DynArray packs;
  for (const LoadedModel& model : listing.models) {
    packs.push_back(pack_entry(model, row.key, signature, context.mdb_version));
  }
  DynArray bad;
  for (const auto& [file, why] : listing.unreadable) {
    bad.push_back(DynObject{{"file", file}, {"why", why}});
  }

  // Stays null unless a check below fails, and builtin_ok is just the test for null. A new failure
  // case therefore has to set a text here to be reported.
  DynValue builtin_why;
  EngineChoice fallback = EngineChoice::rules();
  if (!engine) {
    builtin_why = fmt::format("{}'s learned engine is not in this build yet", row.display_name);
  } else {
    fallback = engine->default_choice();
    if (!context.sources) {
      // Tested before the load below, which dereferences the sources. The loaded base model itself
      // is dropped; only its error is kept.
      builtin_why = "the engine data was not found";
    } else if (auto base = engine->base_model_load(context.runtime, *context.sources); !base) {
      builtin_why = base.error();
    }
  }

  // Without a models folder there is no store: choice equals the fallback, previous and last_pick
  // are null, and auto is true.
  std::optional<EngineChoiceStore> store;
  if (context.models_folder) store.emplace(context.runtime, *context.models_folder);
  const EngineChoice choice = store ? store->engine_choice_get(row.key, fallback) : fallback;
  const auto previous = store ? store->engine_previous(row.key) : std::nullopt;
  const auto last_pick = store ? store->last_pick_get(row.key) : std::nullopt;
  // An unlinked scenario never counts as retired. Grand Live when linked and without
  // advanced_rules gives rules_selectable false; the same scenario unlinked gives true.
  const bool retired = row.linked && rules_retired_for(row.key);

  return {{"id", row.key},
          {"name", row.display_name},
          {"game_id", row.scenario_id},
          {"linked", row.linked},
          {"why_not", row.linked ? DynValue()
                                 : DynValue(fmt::format("{}'s learned engine is not in this build "
                                                        "yet: Velmor plays the rules engine",
                                                        row.display_name))},
          {"builtin_ok", builtin_why.is_null()},
          {"builtin_why", builtin_why},
          {"builtin_v2", second_model_of(context, engine.get())},
          {"default", engine_choice_to_json(fallback)},
          {"rules_retired", retired},
          {"rules_selectable", !retired || context.advanced_rules},
          {"choice", engine_choice_to_json(choice)},
          {"previous", previous ? DynValue(engine_choice_to_json(*previous)) : DynValue()},
          {"auto", store ? store->auto_pick(row.key) : true},
          {"last_pick", last_pick.value_or(DynValue())},
          {"packs", std::move(packs)},
          {"bad", std::move(bad)}};
}

}  // namespace velmor::engines
