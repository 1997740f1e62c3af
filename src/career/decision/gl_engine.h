// The GL engine, which decides the turns of Grand Live. It puts every command on one scale, the
// rank points of a training's gains: energy, mood and a cure are priced in what the best trainings
// of recent turns were worth.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "career/decision/strategy_context.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

inline constexpr std::string_view kGlEngineLabel = "GL engine v4.6";

// An entry of the turn's command list, and why it was chosen.
struct ReasonedCommand {
  DynValue command;
  std::string reason;
};

// The best of the open commands; nothing when there is no choice to make. Never fails.
std::optional<ReasonedCommand> gl_engine_decide(const DynValue& chara_info,
                                                const DynArray& commands,
                                                std::optional<GlEngineMemory>& memory);

}  // namespace velmor::career
