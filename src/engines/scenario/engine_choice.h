// Which engine plays a scenario's careers: the rules, the scenario's built-in model, its second
// built-in model, or one tuned model file of the scenario.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor::engines {

struct EngineChoice {
  enum class Kind : u8 { Rules, Builtin, BuiltinV2, Pack };

  Kind kind = Kind::Rules;
  std::string pack;  // the model id of a pack

  static EngineChoice rules() { return {}; }
  static EngineChoice builtin() { return {Kind::Builtin, {}}; }
  static EngineChoice builtin_v2() { return {Kind::BuiltinV2, {}}; }
  static EngineChoice of_pack(std::string id) { return {Kind::Pack, std::move(id)}; }

  bool operator==(const EngineChoice& other) const {
    return kind == other.kind && (kind != Kind::Pack || pack == other.pack);
  }
};

// "rules", "builtin", "builtin-v2" or "pack:<id>".
std::string engine_choice_label(const EngineChoice& choice);

}  // namespace velmor::engines
