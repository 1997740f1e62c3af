// The Grand Masters player of a first-generation model (the built-in "Learned: Classic" or a
// tuned model of that layout): the turn's command, and whether to obtain the goddess's wisdom
// first. Races are left to the rules, and so is any turn it cannot read.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engines/grand_masters/gm_model.h"
#include "engines/scenario/scenario_engine.h"

namespace velmor::engines {

// The engine label of every line: the pack's name, else "Learned GM engine [<model id>]".
std::string gm_engine_label(std::string_view pack_name, std::string_view model_id);
// The forecast of a line: the value in thousandths, rounded half away from zero and grouped.
std::string gm_value_text(float value);

// `pack_name` is empty for the built-in model.
Outcome<std::shared_ptr<LearnedPlayer>> gm_decisions_player(GmModel model, std::string pack_name);

}  // namespace velmor::engines
