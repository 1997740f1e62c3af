/*
 * Puts a scenario back on the engine choice it had before. The request body names the scenario,
 * the store supplies its previous choice, and that choice is checked for whether it may still be
 * used. Only then is it selected again and returned as JSON, so a refusal in an earlier step
 * leaves the selection as it was.
 */
#include "engines/choice/engine_choice_json.h"
#include "engines/choice/engine_choice_store.h"
#include "engines/models/model_folder.h"
#include "engines/status/engine_status.h"
#include "web/models/model_routes_parts.h"
#include "web/models/models_reply.h"

namespace velmor::web {
namespace {

ModelsAnswer rollback_run(ModelsState& state, const DynValue& body) {
  const DynValue* scenario_member = body.find("scenario");
  const std::string* scenario = scenario_member ? scenario_member->as_string() : nullptr;
  if (!body.is_object() || !scenario) return models_refusal("no scenario");

  using Kind = engines::EngineChoice::Kind;
  engines::EngineChoiceStore store(*state.runtime, state.models_folder());
  // A file that cannot be used would read as having nothing to return to, and must not be
  // written over either.
  if (auto document = store.document(); document.fault) return models_refusal(*document.fault);
  // Rules that the scenario has retired are refused unless advanced_rules() allows them. Without
  // this check a rollback could bring back a choice that select_run would turn down.
  if (const auto previous = store.engine_previous(*scenario);
      previous && previous->kind == Kind::Rules && engines::rules_retired_for(*scenario) &&
      !store.advanced_rules()) {
    return models_refusal(engines::rules_retired_note(*scenario));
  }
  const auto previous = store.engine_previous(*scenario);
  if (!previous) return models_refusal("nothing to roll back to");
  // The pack is loaded only to learn whether it still works, and the loaded model is then dropped.
  // This keeps the store from being pointed at a model that fails to load.
  if (previous->kind == Kind::Pack) {
    const auto model =
        engines::model_load_by_id(*state.runtime, state.models_folder(), *scenario, previous->pack);
    if (!model) return models_refusal("the previous model cannot be used: " + model.error());
  }
  if (auto selected = store.engine_select(*scenario, *previous, engines::EngineChoice::rules());
      !selected) {
    return models_refusal(selected.error());
  }
  return DynValue(
      DynObject{{"scenario", *scenario}, {"choice", engines::engine_choice_to_json(*previous)}});
}

}  // namespace

Reply rollback_model(ModelsState& state, const RouteCall& call) {
  auto body = models_body_value(call.request(), kModelsBodyLimit);
  if (const auto* refusal = std::get_if<std::string>(&body)) {
    return models_error_reply(400, *refusal);
  }
  return models_reply(rollback_run(state, std::get<DynValue>(body)));
}

}  // namespace velmor::web
