// Bringing an account that is in no club into one: asking to join, accepting an invitation,
// founding a club; and, for the club's leader, changing the club's settings. Each keeps the stored
// club block in step with what the game answered.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;

void club_join(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void club_accept_invite(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void club_create(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void club_edit(SocialVisitContext& context, const DynValue& action, const DynValue& args);

}  // namespace velmor::activities
