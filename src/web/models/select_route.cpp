/*
 * Changes which engine a learned scenario uses. The body is parsed into a choice, which has to
 * pass a row of checks against the built-in engines and the store before it is saved. The reply
 * gives the new choice together with the previous one, so a caller can see what a rollback would
 * return to.
 */
#include <algorithm>

#include "core/text/text.h"
#include "engines/choice/engine_choice_json.h"
#include "engines/choice/engine_choice_store.h"
#include "engines/status/engine_status.h"
#include "web/models/model_routes_parts.h"
#include "web/models/models_reply.h"

namespace velmor::web {
namespace {

bool is_learned_scenario(const engines::EngineList& engines, std::string_view key) {
  // A scenario counts as learned if it has a built-in engine or merely a row in kLearnedScenarios.
  // One with only the row passes here, but select_run then accepts nothing except the rules for
  // it.
  return engines::engine_find(engines, key) ||
         std::any_of(std::begin(kLearnedScenarios), std::end(kLearnedScenarios),
                     [&](const LearnedScenario& scenario) { return scenario.key == key; });
}

ModelsAnswer select_run(ModelsState& state, const DynValue& body) {
  const DynValue* scenario_member = body.find("scenario");
  const std::string* scenario = scenario_member ? scenario_member->as_string() : nullptr;
  if (!body.is_object() || !scenario) return models_refusal("no scenario");

  const engines::EngineList registry = engines::scenario_engines_builtin();
  if (!is_learned_scenario(registry, *scenario)) {
    return models_refusal(debug_quoted(*scenario) + " is not a learned scenario");
  }
  const auto engine = engines::engine_find(registry, *scenario);
  const engines::EngineChoice choice = engines::engine_choice_parse(body);
  using Kind = engines::EngineChoice::Kind;
  if (choice.kind != Kind::Rules && !engine) {
    return models_refusal("this scenario's learned engine is not in this build yet");
  }
  // Catches a body that asks for a pack but was parsed as some other kind of choice. Without it
  // that other choice would be saved as if the user had picked it.
  if (body["engine"].text() == "pack" && choice.kind != Kind::Pack) {
    return models_refusal("no such model");
  }
  engines::EngineChoiceStore store(*state.runtime, state.models_folder());
  if (choice.kind == Kind::Rules && engine && engines::rules_retired_for(*scenario) &&
      !store.advanced_rules()) {
    return models_refusal(engines::rules_retired_note(*scenario));
  }
  if (choice.kind == Kind::BuiltinV2 &&
      (!engine || !engine->builtin_v2_model_id(*state.runtime).has_value())) {
    return models_refusal("this scenario has no model v2");
  }
  // The store is also given what the scenario falls back on: the engine's own default, or the
  // rules where there is no engine.
  const engines::EngineChoice fallback =
      engine ? engine->default_choice() : engines::EngineChoice::rules();
  if (auto selected = store.engine_select(*scenario, choice, fallback); !selected) {
    return models_refusal(selected.error());
  }
  // Read after the selection, so it reflects the store as the change left it; null in the reply
  // when there is none.
  const auto previous = store.engine_previous(*scenario);
  return DynValue(DynObject{
      {"scenario", *scenario},
      {"choice", engines::engine_choice_to_json(choice)},
      {"previous", previous ? DynValue(engines::engine_choice_to_json(*previous)) : DynValue()}});
}

}  // namespace

Reply select_model(ModelsState& state, const RouteCall& call) {
  auto body = models_body_value(call.request(), kModelsBodyLimit);
  if (const auto* refusal = std::get_if<std::string>(&body)) {
    return models_error_reply(400, *refusal);
  }
  return models_reply(select_run(state, std::get<DynValue>(body)));
}

}  // namespace velmor::web
