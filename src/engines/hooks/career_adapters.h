// The engine hooks as career code sees them: the Grand Live hooks as the career's learned player,
// the Grand Masters hooks as its engine hooks.
#pragma once

#include <memory>

#include "career/decision/learned_player.h"
#include "engines/hooks/engine_hooks.h"

namespace velmor::engines {

std::shared_ptr<career::LearnedPlayer> career_learned_player(
    std::shared_ptr<LearnedEngineHooks> grand_live);
std::shared_ptr<career::EngineHooks> career_engine_hooks(
    std::shared_ptr<LearnedEngineHooks> grand_masters);

}  // namespace velmor::engines
