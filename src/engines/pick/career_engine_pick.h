// Which engine plays the current career of a scenario: the user's choice, or, when the user plays
// the built-in model or a tuned one, the tuned model made for exactly this trainee and deck. The
// first consultation of a career that sees the trainee settles it for the rest of the career.
#pragma once

#include <string>

#include "core/value/dyn_value.h"
#include "engines/scenario/engine_choice.h"

namespace velmor::engines {

class LearnedEngineHooks;

EngineChoice career_engine_pick(LearnedEngineHooks& hooks, const DynValue& state);

// How the dashboard and the log name a choice: "rules engine", "Classic engine", "built-in
// model", "GM-24 (...)", or the tuned model's name.
std::string choice_display_label(LearnedEngineHooks& hooks, const EngineChoice& choice);

}  // namespace velmor::engines
