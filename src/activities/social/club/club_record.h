// The dashboard's record of an account's club, built from the answers that the club read already
// holds: the club's fields, its members in display order, the item requests with what each was
// given, the monthly ranking, the end of the account's own request and the scouting lists.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct ClubRecordInputs {
  const DynValue& circle_info;  // The club's fields, merged by the caller.
  const DynValue& circle_user;  // The account's own entry; its item_request_end_time.
  const DynValue& own_club;     // Data of the account's own-club answer.
  const DynValue& club;         // Data of the club-detail answer.
  i64 membership = 0;
  i64 viewer_id = 0;
  const DynValue& member_entries;  // The club's circle_user_array as found.
};

// Appends its members behind those the caller set ("in_club", "updated_at"). Throws at the first
// malformed value; the record may then hold some members, and the caller drops it.
void club_members_manage(const ClubRecordInputs& inputs, DynObject& record);

// Leaders first, then officers, then everyone else; within a role by the lower-cased name.
bool club_member_order(const DynValue& a, const DynValue& b);

// The role text of a membership number: "member", "officer", "leader", "left", "free", else "".
std::string_view club_role_text(i64 membership);

struct ClubScouts {
  DynArray offers;         // {"viewer_id", "expires"}: the club's invitations still out.
  DynArray join_requests;  // {"viewer_id"}
};
ClubScouts club_scouts(const DynValue& club_answer);

// Why an answer to a join request was not sent: 1 not an officer, 2 withdrawn, 3 the club is full,
// 4 answers are not sent from here. The empty text for any other code.
std::string join_request_outcome_text(int code, std::string_view name);

}  // namespace velmor::activities
