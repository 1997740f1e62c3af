// Which scorer a preset values its trainings with, and where it keeps the scorer's settings.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// The block of a preset that holds the scorer's weights and the switches of the rules.
inline constexpr std::string_view kScoringBlock = "scoring_v2";

// The name of the engine that values a training by the rank points it earns.
inline constexpr std::string_view kEclipseEngine = "eclipse";

enum class TrainingEngine : u8 { V2, Eclipse, Galaxy };

// The preset's "training_engine", in any letter case; a name that we don't know is v2.
TrainingEngine training_engine_of(const DynValue& preset);

// Whether that is the eclipse engine, which the dashboard calls "Logic Based".
bool training_engine_matches(const DynValue& preset);

}  // namespace velmor::roster
