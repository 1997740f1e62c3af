#include "engines/choice/engine_choice_json.h"

#include "engines/models/model_names.h"

namespace velmor::engines {

EngineChoice engine_choice_parse(const DynValue& value) {
  const DynValue* engine = value.find("engine");
  const std::string* name = engine ? engine->as_string() : nullptr;
  if (!value.is_object() || !name) return EngineChoice::rules();
  if (*name == "builtin") return EngineChoice::builtin();
  if (*name == "builtin-v2") return EngineChoice::builtin_v2();
  if (*name == "pack") {
    const DynValue* pack = value.find("pack");
    if (pack && pack->is_string() && pack_name_valid(*pack->as_string())) {
      return EngineChoice::of_pack(*pack->as_string());
    }
  }
  return EngineChoice::rules();
}

DynObject engine_choice_to_json(const EngineChoice& choice) {
  switch (choice.kind) {
    case EngineChoice::Kind::Rules: return {{"engine", "rules"}};
    case EngineChoice::Kind::Builtin: return {{"engine", "builtin"}};
    case EngineChoice::Kind::BuiltinV2: return {{"engine", "builtin-v2"}};
    case EngineChoice::Kind::Pack: return {{"engine", "pack"}, {"pack", choice.pack}};
  }
  return {};
}

bool choice_names_model(const EngineChoice& choice, std::string_view model_id) {
  return choice.kind == EngineChoice::Kind::Pack && choice.pack == model_id;
}

}  // namespace velmor::engines
