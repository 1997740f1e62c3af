// The Team Trials rank that an account's best team evaluation earns.
#pragma once

#include <string>

#include "platform/types.h"

namespace velmor::accounts {

// From "F" to "UD9"; empty without an evaluation.
std::string team_rank_name(i64 evaluation);

}  // namespace velmor::accounts
