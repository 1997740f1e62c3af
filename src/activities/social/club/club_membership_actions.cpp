/*
 * Carries out the club actions against the game and mirrors their results in context.home.
 * Joining, accepting and founding first pass outside_any_club; editing asks for the leader's
 * membership instead. After the check each sends one request, and where the reply confirms the
 * change it updates the stored club block and resets the two club pages held in the context. A
 * refusal or a join that still waits for approval leaves the stored block alone.
 */
#include "activities/social/club/club_membership_actions.h"

#include "activities/social/club/club_data.h"
#include "activities/social/club/club_state_read.h"
#include "activities/social/common/action_args.h"
#include "activities/social/common/social_result.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "career/start/account_view.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// Anything that is no object, such as a missing circle_user, becomes an empty map, which merges
// nothing into the stored membership.
DynObject map_of(const DynValue& value) {
  if (const DynObject* members = value.as_object()) return *members;
  return {};
}

// Whether the account may go into a club: it is in none now.
bool outside_any_club(SocialVisitContext& context, const DynValue& action) {
  // The mark is set before the check, so a refused action leaves it as well. The refusal is
  // recorded here, and callers just return on false.
  context.club_changed = true;
  if (club_membership_read(context.home) == 0) return true;
  social_action_result(context, action, false, "this account is already in a club");
  return false;
}

// The club replaces the stored one whole, while the membership is merged into the old record. Both
// pages are dropped because they were read before the change and would still show the former club.
void stored_club_set(SocialVisitContext& context, DynValue club, DynObject membership) {
  club_data_store(context.home, std::move(club), std::move(membership));
  context.own_club_page.reset();
  context.club_detail_page.reset();
}

struct ClubSettings {
  std::string name;
  std::string intro;
  i64 join_style = 0;
  i64 policy = 0;
};

// All four settings are read before the request is built. The name, style and policy are required,
// while a missing intro becomes an empty text.
ClubSettings club_settings_read(const DynValue& args) {
  ClubSettings settings;
  settings.name = py_str(dict_get_required(args, "club_name"));
  settings.intro = value_str_or_empty(args["intro"]);
  settings.join_style = value_to_i64(dict_get_required(args, "join_style"));
  settings.policy = value_to_i64(dict_get_required(args, "policy"));
  return settings;
}

}  // namespace

void club_join(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  if (!outside_any_club(context, action)) return;
  const i64 circle_id = value_to_i64(dict_get_required(args, "circle_id"));
  const DynValue data = career::reply_data_or_empty(context.api.request_club_join(circle_id));
  const DynValue user = value_get(data, "circle_user");
  const i64 membership = value_to_i64_or_zero(value_get(user, "membership"));
  // A missing circle_user reads as 0 and lands here too. The action still counts as done, since
  // the request was sent; the account is in no club yet, so nothing is stored.
  if (!club_membership_in(membership)) {
    social_action_result(
        context, action, true,
        fmt::format("asked to join club {} - its leader has to approve it", circle_id));
    return;
  }
  // Just the id is stored for the club, so its name and other details are absent from the block
  // afterwards.
  stored_club_set(context, DynObject{{"circle_id", circle_id}}, map_of(user));
  social_action_result(context, action, true, fmt::format("joined club {}", circle_id));
}

void club_accept_invite(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  if (!outside_any_club(context, action)) return;
  const i64 circle_id = value_to_i64(dict_get_required(args, "circle_id"));
  const DynValue data = career::reply_data_or_empty(context.api.accept_club_invite(circle_id));
  const DynValue& user = value_get(data, "circle_user");
  // Unlike in club_join, a reply without circle_user means success here, and the account is stored
  // as a plain member (1).
  stored_club_set(context, DynObject{{"circle_id", circle_id}},
                  user.truthy() ? map_of(user) : DynObject{{"membership", 1}});
  social_action_result(context, action, true, fmt::format("joined club {}", circle_id));
}

void club_create(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  if (!outside_any_club(context, action)) return;
  const ClubSettings settings = club_settings_read(args);
  const DynValue data = career::reply_data_or_empty(
      context.api.create_club(settings.name, settings.intro, settings.join_style, settings.policy));
  const DynObject club = map_of(value_get(data, "circle_info"));
  const i64 circle_id = value_to_i64_or_zero(club["circle_id"]);
  // Without an id there is no club to store, so the action is recorded as failed and the block
  // stays as it was.
  if (circle_id == 0) {
    social_action_result(context, action, false, "the game did not return the new club");
    return;
  }
  const DynValue& user = value_get(data, "circle_user");
  // A founder whose record is missing from the reply is stored as leader (3), the number that
  // club_edit asks for.
  stored_club_set(context, club, user.truthy() ? map_of(user) : DynObject{{"membership", 3}});
  const std::string shown = club["name"].truthy() ? py_str(club["name"]) : settings.name;
  social_action_result(context, action, true,
                       fmt::format("founded club {} ({})", shown, circle_id));
}

void club_edit(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  context.club_changed = true;
  constexpr i64 kLeader = 3;
  if (club_membership_read(context.home) != kLeader) {
    social_action_result(context, action, false,
                         "only the club's leader account can edit the club");
    return;
  }
  const ClubSettings settings = club_settings_read(args);
  const DynValue data = career::reply_data_or_empty(
      context.api.edit_club(settings.name, settings.intro, settings.join_style, settings.policy));
  const DynObject answered = map_of(value_get(data, "circle_info"));
  DynObject club = club_data_read(context.home).circle_info;
  // club_data_store replaces circle_info whole, so the answer is laid over the stored club first.
  // A stored id 7, name "A" and 12 members with an answer of just name "B" gives id 7, name "B"
  // and 12 members; storing the answer alone would lose the rest.
  club.update(answered);
  club_data_store(context.home, DynValue(std::move(club)), std::nullopt);
  context.own_club_page.reset();
  context.club_detail_page.reset();
  // The name comes from the answer when it has one; the style and policy in the text are the
  // requested ones.
  const std::string shown = answered["name"].truthy() ? py_str(answered["name"]) : settings.name;
  social_action_result(
      context, action, true,
      fmt::format("club updated: {}, {}, {}", shown, club_join_style_label(settings.join_style),
                  club_policy_label(settings.policy)));
}

}  // namespace velmor::activities
