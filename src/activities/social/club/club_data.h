// The club block of a game answer, and of the account's stored home data that is kept shaped like
// one: circle_data with circle_info (the club) and circle_user (the account's membership). The
// club actions read it and keep it in step with what they changed in the game.
#pragma once

#include <optional>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::activities {

// The part of an answer that holds its content: its "data" object, else the answer itself.
const DynValue& reply_payload(const DynValue& answer);
// The same part for writing. A value that is no object becomes an empty object first.
DynValue& reply_payload_object(DynValue& value);

struct ClubBlock {
  DynObject circle_info;  // The club; empty when the block has none.
  DynObject circle_user;  // The account's own membership record.
};

// Throws AttributeError for a truthy level on the way that is no object.
ClubBlock club_data_read(const DynValue& answer);

// Whether a membership number is one of a member, an officer or the leader.
inline bool club_membership_in(i64 membership) { return membership >= 1 && membership <= 3; }

// Replaces circle_info whole when a club is given; merges the membership fields key by key into
// circle_user. Never fails.
void club_data_store(DynValue& stored, std::optional<DynValue> club,
                     std::optional<DynObject> membership);

// A monthly ranking figure ("point" or "rank") of `block_key`, from the first answer, else the
// second. 0 when it is missing or falsy.
i64 club_ranking_figure(const DynValue& first, const DynValue& second, std::string_view block_key,
                        std::string_view field);

// The empty text for a number outside their tables.
std::string_view club_policy_label(i64 policy);
std::string_view club_join_style_label(i64 join_style);

}  // namespace velmor::activities
