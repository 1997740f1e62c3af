/*
 * Handles the check, accept and deny kinds for club join requests. The membership level is tested
 * first, then the club page is loaded into the context, and the requests found on it are either
 * counted or searched for one player. The page and its read error stay on the context, so several
 * such actions in one visit share a single read.
 */
#include "activities/social/actions/join_requests.h"

#include "activities/social/actions/club_role_actions.h"
#include "activities/social/club/club_members.h"
#include "activities/social/club/club_readers.h"
#include "activities/social/club/club_record.h"
#include "activities/social/club/club_state_read.h"
#include "activities/social/club/follow_lists.h"
#include "activities/social/common/action_args.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr i64 kMemberLimit = 30;

// The club page of this visit, read once; a failed read is remembered and not tried again.
bool club_snapshot_ensure(SocialVisitContext& context) {
  if (!context.club_snapshot && !context.club_read_error) {
    try {
      club_members_load(context);
      // If the load returns without a page, neither field is set: the caller reports an empty
      // reason and a later action tries the load again.
      if (context.club_detail_page) context.club_snapshot = context.club_detail_page;
    } catch (const game::CallStopped&) {
      // A stop is passed on instead of being kept as a read error, so it ends the run.
      throw;
    } catch (const Error& error) {
      context.club_read_error = py_err_message(error);
    }
  }
  return context.club_snapshot.has_value();
}

// Picks the reason for an accept or deny and records it with ok false in each case. The caller
// must have filled club_snapshot, which is dereferenced here for the member count.
void request_answer(SocialVisitContext& context, const DynValue& action, const DynValue& args,
                    const std::vector<JoinRequest>& requests) {
  const bool accepting = action["kind"].text() == "club_request_accept";
  const i64 viewer_id = value_to_i64(dict_get_required(args, "viewer_id"));
  const JoinRequest* request = nullptr;
  for (const JoinRequest& entry : requests) {
    if (entry.viewer_id == viewer_id) {
      request = &entry;
      break;
    }
  }
  // The label falls back in steps: the name in the request, then the name in the args, then the
  // bare id.
  std::string label = std::to_string(viewer_id);
  if (request && request->name) {
    label = *request->name;
  } else if (args["name"].is_string()) {
    label = args["name"].text();
  }
  // Code 4 is the default. A player missing from the requests gives 2, and this is tested before
  // the member limit, so a vanished request at a full club gives 2 and not 3. Only an accept can
  // give 3, at 30 members or more.
  int code = 4;
  if (!request) {
    code = 2;
  } else if (accepting && club_member_count(*context.club_snapshot) >= kMemberLimit) {
    code = 3;
  }
  social_action_result(context, action, false, join_request_outcome_text(code, label));
}

}  // namespace

void club_join_request_action(SocialVisitContext& context, const DynValue& action,
                              const DynValue& args) {
  const i64 membership = club_membership_read(context.home);
  if (membership == 0) {
    social_action_result(context, action, false, "this account is not in a club");
    return;
  }
  context.membership_cache = membership;
  // Levels 2 and 3 go on to the club page; other non-zero levels get code 1 without a page read.
  // Club info is parsed here only if the context has none yet.
  if (membership != 2 && membership != 3) {
    if (!context.club_info_cache) {
      context.club_info_cache = club_info_parse(context.host.now(), membership, std::nullopt);
    }
    social_action_result(context, action, false, join_request_outcome_text(1, ""));
    return;
  }
  if (!club_snapshot_ensure(context)) {
    social_action_result(context, action, false,
                         "could not read the club: " + context.club_read_error.value_or(""));
    return;
  }
  const std::vector<JoinRequest> requests = club_join_requests(*context.club_snapshot);
  if (action["kind"].text() == "club_requests_check") {
    const size_t count = requests.size();
    social_action_result(context, action, true,
                         count == 0   ? std::string("no join requests waiting")
                         : count == 1 ? std::string("1 join request waiting")
                                      : fmt::format("{} join requests waiting", count));
    return;
  }
  request_answer(context, action, args, requests);
}

}  // namespace velmor::activities
