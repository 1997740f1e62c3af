// How the social requests show clubs, members and their requests, shared by their handlers.
#pragma once

#include <string>

#include "practice/social/social_calls.h"

namespace velmor::practice {

Club* club_of_mutable(GameState& state, i64 viewer_id);
// The time-driven changes: approval clubs let in those who asked, item requests close.
void clubs_turn(GameState& state, i64 now);

// The game's date-time text, "YYYY-MM-DD HH:MM:SS" in UTC.
std::string game_time_text(i64 instant);
// A trainer's name and fans, whether an account or a lender.
std::string trainer_name(const Call& call, i64 viewer_id);
i64 trainer_fans(const Call& call, i64 viewer_id);

DynValue club_info_view(const Call& call, const Club& club);
// The caller's own membership record in the club (membership 0 when not a member).
DynValue club_user_view(const Call& call, const Club& club);
DynValue own_club_view(const Call& call, const Club& club);
DynValue club_detail_view(const Call& call, const Club& club, bool no_join_user);
DynValue club_list_view(const Call& call);
DynValue donations_view(const Club& club);
DynValue item_requests_view(const Club& club, i64 now);

bool club_item_requestable(int item_id);

// A follow's answer: `friend_data` with its state, and `own_follow_num`.
DynValue follow_reply(const Call& call, i64 viewer_id);

}  // namespace velmor::practice
