/*
 * Carries out queued club actions for one account during a social visit. An action marks the club
 * as changed, checks the role stored in the visit's home data, reads the target from its
 * arguments, calls the game and records a result. The role checks come before the game call, so a
 * refusal costs no request for the action itself. Promoting, demoting and handing over share
 * club_role_target for these checks. The visit context carries the cached club pages and the
 * full-list flag from one action to the next, so an action that changes roles must also bring that
 * state up to date.
 */
#include "activities/social/actions/club_role_actions.h"

#include "activities/social/club/club_data.h"
#include "activities/social/club/club_state_read.h"
#include "activities/social/common/action_args.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "career/start/account_view.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// Values of the stored membership number. Below, 0 stands for no club, and 1 is what a leader is
// set to after handing over, which passes neither role check.
constexpr i64 kOfficer = 2;
constexpr i64 kLeader = 3;

bool may_manage_invites(i64 membership) { return membership == kOfficer || membership == kLeader; }

// A missing id throws here, before the action has sent anything to the game.
i64 required_viewer_id(const DynValue& args) {
  return value_to_i64(dict_get_required(args, "viewer_id"));
}

// Both pages can still show the old roles after a change. Clearing the detail page is also what
// lets club_members_load read again, since it returns early while a page is held.
void cached_club_drop(SocialVisitContext& context) {
  context.own_club_page.reset();
  context.club_detail_page.reset();
}

// The slug of a saved account of this program with that viewer id, if any.
std::optional<std::string> own_account_slug(const SocialVisitContext& context, i64 viewer_id) {
  for (const DynValue& account : context.accounts) {
    const DynValue& id = account["backend_config"]["viewer_id"];
    // The id must be a nonzero integer, so an account that holds it as text is passed over, as is
    // one without a text slug.
    if (id.truthy() && id.is_int() && id.as_int() == viewer_id && account["slug"].is_string()) {
      return account["slug"].text();
    }
  }
  return std::nullopt;
}

// Keeps the loaded answer in the context as the club list page, then counts the offers whose
// "disable" is not truthy: three offers with one disabled give 2.
i64 invites_waiting(SocialVisitContext& context) {
  const DynValue data = career::reply_data_or_empty(context.api.club_list_load());
  context.club_list_page = data;
  i64 waiting = 0;
  const DynValue& offers = value_get(data, "circle_scout_array");
  DynArray listed;
  // No offers leave the list empty and the count at 0; a value that cannot be listed is raised
  // again as a social error.
  try {
    if (offers.truthy()) listed = py_list(offers);
  } catch (const Error& error) {
    throw social_error(error.message());
  }
  for (const DynValue& offer : listed) {
    if (!value_get(offer, "disable").truthy()) ++waiting;
  }
  return waiting;
}

}  // namespace

// The role is tested before the arguments are read, so an account that is not leader gets a
// refusal even when "viewer_id" is missing. On nullopt the result is already recorded, and the
// caller must return without adding another.
std::optional<i64> club_role_target(SocialVisitContext& context, const DynValue& action,
                                    const DynValue& args) {
  context.club_changed = true;
  if (club_membership_read(context.home) != kLeader) {
    social_action_result(context, action, false, "only the club's leader can do this");
    return std::nullopt;
  }
  const i64 viewer_id = required_viewer_id(args);
  if (viewer_id == context.viewer_id) {
    social_action_result(context, action, false, "not on this account itself");
    return std::nullopt;
  }
  return viewer_id;
}

// Takes the id the caller has already parsed, so an empty name with id 42 gives "42" without
// another lookup in the arguments.
std::string target_label_by_name(const DynValue& args, i64 viewer_id) {
  const DynValue& name = args["name"];
  return name.truthy() ? py_str(name) : std::to_string(viewer_id);
}

std::string target_label(const DynValue& args) {
  const DynValue& name = args["name"];
  if (name.truthy()) return py_str(name);
  return py_str(dict_get_required(args, "viewer_id"));
}

void club_members_load(SocialVisitContext& context) {
  if (context.club_detail_page) return;
  const DynValue circle_id = club_data_read(context.home).circle_info["circle_id"];
  // Without a club id the page stays unset, so a later call in the visit can try again.
  if (!circle_id.truthy()) return;
  context.club_detail_page =
      career::reply_data_or_empty(context.api.club_detail_load(circle_id, false));
}

void club_kicked_stamp(DynValue& state, double at) { state.set("club_kicked_at", at); }

// Tests for the leader role and for the account itself like club_role_target, but with refusal
// texts of its own.
void club_kick(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  context.club_changed = true;
  if (club_membership_read(context.home) != kLeader) {
    social_action_result(context, action, false, "only the club's leader account removes members");
    return;
  }
  const i64 viewer_id = required_viewer_id(args);
  if (viewer_id == context.viewer_id) {
    social_action_result(context, action, false, "an account cannot remove itself");
    return;
  }
  context.api.remove_club_member(viewer_id);
  social_action_result(
      context, action, true,
      fmt::format("removed {} from the club", target_label_by_name(args, viewer_id)));
  // When the removed member is another saved account, its own state is stamped as well. The result
  // is recorded before this, so the removal stands as reported whatever becomes of the stamp.
  if (const auto slug = own_account_slug(context, viewer_id)) {
    const double now = context.host.now();
    attempt([&] {
      context.states.update(*slug, [&](DynValue& state) { club_kicked_stamp(state, now); });
    });
  }
  social_pause(context);
}

void club_invite(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  context.club_changed = true;
  if (!may_manage_invites(club_membership_read(context.home))) {
    social_action_result(context, action, false, "only the club's leader or an officer can invite");
    return;
  }
  const i64 viewer_id = required_viewer_id(args);
  // Set by an earlier invite whose answer said the list was full. Testing it here spares both the
  // profile request and the invite.
  if (context.invites_full) {
    social_action_result(context, action, false,
                         fmt::format("not sent to {}: the club's invite list is full (30) - "
                                     "withdraw some, or wait for answers, then invite again",
                                     viewer_id));
    return;
  }
  const DynValue profile = career::reply_data_or_empty(context.api.load_user_profile(viewer_id));
  const DynValue& name = value_get(value_get(profile, "user_info_summary"), "name");
  const std::string label = name.truthy() ? py_str(name) : std::to_string(viewer_id);
  // The invite is held back when the profile has this field with a value other than 1. A profile
  // without the field does not block it, and the game's answer decides.
  if (profile.truthy() && profile.contains("enable_circle_scout") &&
      value_to_i64_or_zero(profile["enable_circle_scout"]) != 1) {
    social_action_result(
        context, action, false,
        fmt::format("{} can't be invited (already in a club, or not accepting invites)", label));
    return;
  }
  const DynValue answer = career::reply_data_or_empty(context.api.invite_to_club(viewer_id));
  // A full list still counts as success: this invite went out, and the flag stops the ones after
  // it.
  if (value_get(answer, "is_scout_max").truthy()) {
    context.invites_full = true;
    social_action_result(
        context, action, true,
        fmt::format("invited {} - the club's invite list is now full (30)", label));
  } else {
    social_action_result(context, action, true, fmt::format("invited {}", label));
  }
  social_pause(context);
}

void club_cancel_invite(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  context.club_changed = true;
  if (!may_manage_invites(club_membership_read(context.home))) {
    social_action_result(context, action, false,
                         "only the club's leader or an officer can withdraw an invite");
    return;
  }
  // The parsed number goes to the game, while the result text uses the name, or the id as it was
  // given.
  const i64 viewer_id = required_viewer_id(args);
  context.api.withdraw_club_invite(viewer_id);
  social_action_result(context, action, true,
                       fmt::format("withdrew the invite to {}", target_label(args)));
}

void club_promote(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  const auto target = club_role_target(context, action, args);
  if (!target || *target == 0) return;
  context.api.set_club_officer(*target, true);
  // Dropped after the game call, so a call that throws leaves the cached pages in place.
  cached_club_drop(context);
  social_action_result(context, action, true,
                       fmt::format("{} is now an officer", target_label_by_name(args, *target)));
  social_pause(context);
}

void club_make_leader(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  const auto target = club_role_target(context, action, args);
  if (!target || *target == 0) return;
  context.api.hand_over_club(*target);
  // Lowers the stored role at once, so later leader-only actions in this visit are refused instead
  // of being sent to the game.
  club_data_store(context.home, std::nullopt, DynObject{{"membership", 1}});
  cached_club_drop(context);
  social_action_result(
      context, action, true,
      fmt::format("{} is now the club's leader", target_label_by_name(args, *target)));
}

void club_demote(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  const auto target = club_role_target(context, action, args);
  if (!target || *target == 0) return;
  context.api.set_club_officer(*target, false);
  // The cached pages may still list the target as an officer, so the next reader has to load them
  // again.
  cached_club_drop(context);
  social_action_result(
      context, action, true,
      fmt::format("{} is no longer an officer", target_label_by_name(args, *target)));
  social_pause(context);
}

void club_refresh(SocialVisitContext& context, const DynValue& action, const DynValue&) {
  context.club_changed = true;
  // Without a club there is no club page to read, so the refresh reports the open invitations
  // instead.
  if (club_membership_read(context.home) == 0) {
    const i64 waiting = invites_waiting(context);
    social_action_result(context, action, true,
                         fmt::format("not in a club - {} invite(s) waiting", waiting));
    return;
  }
  // Must come before club_members_load, which would otherwise keep the old detail page and leave
  // half of the refresh undone.
  cached_club_drop(context);
  context.own_club_page = career::reply_data_or_empty(context.api.own_club_load());
  club_members_load(context);
  social_action_result(context, action, true, "club read");
}

}  // namespace velmor::activities
