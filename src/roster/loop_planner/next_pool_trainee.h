// Whose turn it is in a Pool loop: on the skill-sparks ladder a member who still lacks the current
// rung, the one who just missed it first; otherwise one who has not had a pool career yet, else the
// one who trained longest ago. Only members the account owns take a turn.
#pragma once

#include <string>
#include <variant>

#include "roster/loop_planner/loop_members.h"
#include "roster/looping/loop_cast.h"

namespace velmor::roster {

struct NextTrainee {
  std::string why;
  u64 member = 0;   // the slot
  i64 card_id = 0;  // the card she trains in; 0 for none
};

inline constexpr std::string_view kNoPoolMemberOwned =
    "none of the pool's razo is owned on this account";

// A text when nobody can take the turn.
std::variant<NextTrainee, std::string> next_pool_trainee(
    const LoopCastSettings& settings, const LoopCastState& state,
    const std::vector<VozRecord>& razo, i64 default_card,
    const std::vector<LineageRecord>& veterans);

}  // namespace velmor::roster
