// The queued actions on the account's club roles: invitations, removals, officers, the leader
// hand-over and the club's re-read. The club's leader removes members, names officers and hands
// over; officers also invite and withdraw invitations. A role the account lacks is a result,
// never a game call.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;

void club_kick(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void club_invite(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void club_cancel_invite(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void club_promote(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void club_make_leader(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void club_demote(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void club_refresh(SocialVisitContext& context, const DynValue& action, const DynValue& args);

// The member that a leader-only action is about, or nothing once a refusal is recorded.
std::optional<i64> club_role_target(SocialVisitContext& context, const DynValue& action,
                                    const DynValue& args);

// The args' truthy "name", else the viewer id in decimal.
std::string target_label_by_name(const DynValue& args, i64 viewer_id);
// The args' truthy "name", else their "viewer_id" as it stands; KeyError without one.
std::string target_label(const DynValue& args);

// The club-detail answer of the stored club as `club_detail_page`, read once a visit.
void club_members_load(SocialVisitContext& context);

// Stamps "club_kicked_at" on a saved account's state: the time, or null when it is not finite.
void club_kicked_stamp(DynValue& state, double at);

}  // namespace velmor::activities
