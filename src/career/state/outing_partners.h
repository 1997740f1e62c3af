// The partners that a trainee can go out with.
#pragma once

#include <optional>
#include <string_view>

#include "platform/types.h"

namespace velmor::career {

// The display name of the partner that an outing's select_id stands for.
std::optional<std::string_view> outing_partner_name(i64 select_id);

// A pal's select_id is its character id, or its deck position on top of this.
inline constexpr i64 kPalSelectBase = 9000;

// A pal's story ends after this many outings.
inline constexpr i64 kPalStoryLength = 5;

// This group card brings its members as outing partners of their own. They have target ids from
// `kFirstTeamTarget` on, but are selected by the ids of `kTeamMembers`.
inline constexpr i64 kTeamCardId = 30081;
inline constexpr i64 kFirstTeamTarget = 10;
inline constexpr i64 kTeamMembers[] = {1013, 1030, 1035, 1016, 1002, 1001};

bool is_team_member(i64 select_id);

// How many outings a career can take with a partner.
i64 outing_limit(i64 select_id);

}  // namespace velmor::career
