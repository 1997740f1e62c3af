/*
 * Finds the handler for an action's kind in a fixed table and runs it before returning. A kind
 * without a row is reported back with nothing run, so the caller can tell it from a handler that
 * refused. Handlers record their own results, and what they throw passes through here unchanged.
 */
#include "activities/social/actions/social_action_exec.h"

#include <algorithm>
#include <array>

#include "activities/social/actions/club_role_actions.h"
#include "activities/social/actions/follow_actions.h"
#include "activities/social/actions/item_actions.h"
#include "activities/social/actions/join_requests.h"
#include "activities/social/actions/profile_actions.h"
#include "activities/social/cards/cards.h"
#include "activities/social/club/club_membership_actions.h"
#include "activities/social/club/club_requests.h"
#include "activities/social/club/donations.h"
#include "activities/social/queue/social_visit_context.h"
#include "activities/social/team_trials/team_pick.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

using Handler = void (*)(SocialVisitContext&, const DynValue& action, const DynValue& args);

// One row of the table. The kind is a view of a string literal, which lasts as long as the
// program.
struct KindHandler {
  std::string_view kind;
  Handler run;
};

// The card, deck and voucher kinds are the card code's, which reads the action's args itself.
void card_kind(SocialVisitContext& context, const DynValue& action, const DynValue&) {
  card_action_run(context, action);
}

// Handlers with other parameters are wrapped in lambdas without captures, because only those
// convert to the plain function pointer. The size must match the rows: one row too many does not
// compile, while one too few leaves an entry with an empty kind and a null handler. Kinds that
// share a handler, such as the three join request ones, are told apart by the handler, which reads
// the kind again. The team pick gets false here and true when it runs as a chore.
constexpr std::array<KindHandler, 33> kHandlers{{
    {"club_refresh", club_refresh},
    {"club_invite", club_invite},
    {"club_cancel_invite", club_cancel_invite},
    {"club_kick", club_kick},
    {"club_promote", club_promote},
    {"club_make_leader", club_make_leader},
    {"club_demote", club_demote},
    {"club_requests_check", club_join_request_action},
    {"club_request_accept", club_join_request_action},
    {"club_request_deny", club_join_request_action},
    {"club_join", club_join},
    {"club_accept_invite", club_accept_invite},
    {"club_create", club_create},
    {"club_edit", club_edit},
    {"club_donate", club_donate},
    {"club_request_item",
     [](SocialVisitContext& context, const DynValue& action, const DynValue& args) {
       club_request_open(context, action, args, false);
     }},
    {"friend_follow", friend_follow},
    {"friend_remove_follower", friend_remove_follower},
    {"friend_refresh", friend_refresh},
    {"friend_unfollow", friend_unfollow},
    {"friend_cleanup", follow_cleanup},
    {"profile_set", profile_set},
    {"profile_refresh", [](SocialVisitContext& context, const DynValue& action,
                           const DynValue&) { profile_refresh(context, action); }},
    {"card_level", card_kind},
    {"card_upgrade", card_kind},
    {"card_limit_break", card_kind},
    {"card_upgrade_all", card_kind},
    {"deck_save", card_kind},
    {"deck_auto", card_kind},
    {"voucher_redeem", card_kind},
    {"item_sell", item_sell},
    {"inventory_refresh", [](SocialVisitContext& context, const DynValue& action,
                             const DynValue&) { inventory_refresh(context, action); }},
    {"team_autoselect", [](SocialVisitContext& context, const DynValue& action,
                           const DynValue&) { team_trials_team_pick(context, action, false); }},
}};

}  // namespace

ActionOutcome social_action_exec(SocialVisitContext& context, const DynValue& action,
                                 const DynValue& args) {
  const DynValue& kind = action["kind"];
  // A kind that is not a string is turned into text, so a number or null simply finds no row and
  // is reported as unknown.
  const std::string text = kind.is_string() ? kind.text() : py_str(kind);
  // Compares each row's kind with the whole text, exact in case and spelling; the first match
  // wins, so a second row for the same kind would not be reached.
  const auto* handler = std::ranges::find(kHandlers, text, &KindHandler::kind);
  if (handler == kHandlers.end()) return ActionOutcome::UnknownKind;
  handler->run(context, action, args);
  return ActionOutcome::Done;
}

}  // namespace velmor::activities
