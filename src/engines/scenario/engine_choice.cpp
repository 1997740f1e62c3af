#include "engines/scenario/engine_choice.h"

namespace velmor::engines {

std::string engine_choice_label(const EngineChoice& choice) {
  switch (choice.kind) {
    case EngineChoice::Kind::Rules: return "rules";
    case EngineChoice::Kind::Builtin: return "builtin";
    case EngineChoice::Kind::BuiltinV2: return "builtin-v2";
    case EngineChoice::Kind::Pack: return "pack:" + choice.pack;
  }
  return "rules";
}

}  // namespace velmor::engines
