// Signing in again between careers, after the game has ended the session.
#pragma once

#include "career/loop/career_loop.h"

namespace velmor::career {

// Waits out failures that should pass. Answers whether the client is ready to play again.
bool reauthenticate(CareerLoop& loop, std::string_view error_text);

}  // namespace velmor::career
