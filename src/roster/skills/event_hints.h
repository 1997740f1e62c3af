// Finds the skills that events hint in the outcome texts of their options.
#pragma once

#include "roster/skills/skill_data.h"

namespace velmor::roster {

// The skills in lines such as "(random) Focus hint +1" of a list of texts.
std::vector<std::string> event_hint_names(const DynValue& outcome_texts);

// `stories`: story key -> [card, character, support card, support character], 0 where none.
// `events`: story key -> outcome texts.
EventHints event_hints_read(const DynValue& stories, const DynValue& events);

}  // namespace velmor::roster
