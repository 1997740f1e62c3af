// The club record of an account in no club: the invitations it holds and the time until which the
// game bars it from joining one.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::activities {

// Sets "penalty_until" and "invites" on the record; an error leaves it without them.
void club_search(const DynValue& search_page, const DynValue& circle_user, DynObject& record);

}  // namespace velmor::activities
