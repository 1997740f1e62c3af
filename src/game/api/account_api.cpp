/*
 * Turns each account operation into one request: a method packs its arguments under the field
 * names of the body, passes it to request() with its endpoint and returns the reply. Three of
 * them, potential_level_up, card_level_up_request and voucher_exchange_request, first copy the
 * reply's item rows into the item counts through take_item_rows. Figures on what the account holds
 * come from the caller and are not looked up here. Operations the client does not support throw
 * before any request is made, as does a Team Trials team that is not complete.
 */
#include "game/api/account_api.h"

#include <cmath>

#include "core/value/value.h"

namespace velmor::game {

namespace {

// Builds the error without throwing it. The [[noreturn]] methods write the throw themselves, so
// the compiler can see that they do not return.
GameApiError unsupported(std::string message) {
  return GameApiError(GameApiError::Type::RuntimeError, std::move(message));
}

// Takes a reply's item rows, one {item_id, number} or a list of them, into the item counts.
void take_item_rows(AccountApi& api, const DynValue& rows) {
  const auto take = [&](const DynValue& row) {
    const auto id = try_int(row["item_id"]);
    const auto count = try_int(row["number"]);
    // A row lacking either number is skipped, and the others still count. The number is passed on
    // as it stands, not added to an earlier count: {"item_id": 5, "number": 12} calls
    // item_count_set(5, 12).
    if (id && count) api.item_count_set(*id, *count);
  };
  if (rows.is_object()) take(rows);
  for (const auto& row : rows.items()) take(row);
}

// A copy in which every float that is not finite is null.
DynValue finite_copy(const DynValue& value) {
  // Recursion ends at the values that are not containers, and this is the one place where a value
  // changes: [1.5, NaN, {"a": infinity}] becomes [1.5, null, {"a": null}]. Array positions and
  // object keys are kept, so a null marks where the float stood.
  if (value.is_float()) return std::isfinite(value.as_number().value_or(0)) ? value : DynValue();
  if (value.is_array()) {
    DynArray items;
    for (const DynValue& item : value.items()) items.push_back(finite_copy(item));
    return items;
  }
  if (value.is_object()) {
    DynObject members;
    for (const auto& [key, member] : value.members()) members.set(key, finite_copy(member));
    return members;
  }
  return value;
}

// Shared by the four club calls whose whole body is the other account's id: invite, withdraw,
// remove and hand over. set_club_officer needs a second field and builds its own.
DynValue target_body(i64 viewer_id) { return DynObject{{"target_viewer_id", viewer_id}}; }

// Creating and editing a club send the same four fields, so a field added here goes out with both.
// An edit has no way to leave one out: the caller passes all four even to change one.
DynValue club_settings(std::string_view name, std::string_view comment, i64 join_style,
                       i64 policy) {
  return DynObject{
      {"name", name}, {"comment", comment}, {"join_style", join_style}, {"policy", policy}};
}

}  // namespace

DynValue AccountApi::potential_level_up(i64 card_id, i64 talent_level, i64 new_talent_level) {
  DynValue reply =
      request(endpoint::kPotentialLevelUp, DynObject{{"card_id", card_id},
                                                     {"talent_level", talent_level},
                                                     {"new_talent_level", new_talent_level}});
  // Runs after request() has returned, so if that throws, no rows are taken. The reply is only
  // read here and reaches the caller whole.
  take_item_rows(*this, reply["data"]["item_data_array"]);
  return reply;
}

DynValue AccountApi::trainee_star_up(i64 card_id, i64 now_rarity, i64 new_rarity) {
  return request(
      endpoint::kTraineeStarUp,
      DynObject{{"card_id", card_id}, {"now_rarity", now_rarity}, {"new_rarity", new_rarity}});
}

// The follow calls name the other account friend_viewer_id where the club calls use
// target_viewer_id, so target_body does not fit here.
DynValue AccountApi::follow_user(i64 friend_viewer_id) {
  return request(endpoint::kFriendFollow, DynObject{{"friend_viewer_id", friend_viewer_id}});
}

DynValue AccountApi::load_user_profile(i64 friend_viewer_id) {
  return request(endpoint::kUserProfile,
                 DynObject{{"friend_viewer_id", friend_viewer_id}, {"deleted_response_type", 0}});
}

DynValue AccountApi::club_detail_load(DynValue circle_id, bool no_join_user) {
  return request(endpoint::kClubDetail,
                 DynObject{{"circle_id", std::move(circle_id)}, {"no_join_user", no_join_user}});
}

DynValue AccountApi::own_club_load() { return request(endpoint::kClubOwn, DynObject{}); }

DynValue AccountApi::club_list_load() { return request(endpoint::kClubList, DynObject{}); }

DynValue AccountApi::invite_to_club(i64 target_viewer_id) {
  return request(endpoint::kClubInvite, target_body(target_viewer_id));
}

DynValue AccountApi::withdraw_club_invite(i64 target_viewer_id) {
  return request(endpoint::kClubInviteWithdraw, target_body(target_viewer_id));
}

DynValue AccountApi::remove_club_member(i64 target_viewer_id) {
  return request(endpoint::kClubMemberRemove, target_body(target_viewer_id));
}

// One endpoint serves both directions, and is_set tells them apart.
DynValue AccountApi::set_club_officer(i64 target_viewer_id, bool is_set) {
  return request(endpoint::kClubOfficerSet,
                 DynObject{{"target_viewer_id", target_viewer_id}, {"is_set", is_set}});
}

DynValue AccountApi::hand_over_club(i64 target_viewer_id) {
  return request(endpoint::kClubHandOver, target_body(target_viewer_id));
}

DynValue AccountApi::accept_club_invite(i64 circle_id) {
  return request(endpoint::kClubInviteAccept, DynObject{{"circle_id", circle_id}});
}

DynValue AccountApi::request_club_join(i64 circle_id) {
  return request(endpoint::kClubJoin, DynObject{{"circle_id", circle_id}});
}

// Throws whatever the id is, so a caller has to be ready for a GameApiError.
void AccountApi::accept_join_request(i64) {
  throw unsupported("not sent: answering join requests needs a real-client capture first");
}

void AccountApi::decline_join_request(i64) {
  throw unsupported("not sent: answering join requests needs a real-client capture first");
}

DynValue AccountApi::create_club(std::string_view name, std::string_view comment, i64 join_style,
                                 i64 policy) {
  return request(endpoint::kClubCreate, club_settings(name, comment, join_style, policy));
}

DynValue AccountApi::edit_club(std::string_view name, std::string_view comment, i64 join_style,
                               i64 policy) {
  return request(endpoint::kClubEdit, club_settings(name, comment, join_style, policy));
}

// held_before goes out as client_own_num and must be read before the gift is taken off: giving 3
// of 10 held sends item_num 3 and client_own_num 10, not 7.
DynValue AccountApi::donate_to_request(i64 request_id, i64 item_num, i64 held_before) {
  return request(endpoint::kClubDonate, DynObject{{"request_id", request_id},
                                                  {"item_num", item_num},
                                                  {"client_own_num", held_before}});
}

// The two lists are matched by position, so the caller keeps them equally long and in the same
// order: held_items[i] belongs to request_ids[i].
DynValue AccountApi::donate_bulk(const std::vector<i64>& request_ids, DynArray held_items) {
  return request(endpoint::kClubDonateBulk,
                 DynObject{{"request_id_array", request_ids},
                           {"client_item_data_array", std::move(held_items)}});
}

DynValue AccountApi::item_request_prepare() {
  return request(endpoint::kClubRequestPrepare, DynObject{});
}

DynValue AccountApi::open_item_request(i64 item_id) {
  return request(endpoint::kClubRequestItem, DynObject{{"item_id", item_id}});
}

DynValue AccountApi::follow_list_load() { return request(endpoint::kFollowList, DynObject{}); }

DynValue AccountApi::unfollow(i64 friend_viewer_id) {
  return request(endpoint::kFriendUnfollow, DynObject{{"friend_viewer_id", friend_viewer_id}});
}

DynValue AccountApi::remove_follower(i64 friend_viewer_id) {
  return request(endpoint::kFollowerRemove, DynObject{{"friend_viewer_id", friend_viewer_id}});
}

// Leader, comment, partner and support card each have their own endpoint and body, so setting one
// sends nothing about the others.
DynValue AccountApi::profile_leader_set(i64 chara_id, i64 dress_id) {
  return request(endpoint::kProfileLeaderSet,
                 DynObject{{"chara_id", chara_id}, {"dress_id", dress_id}});
}

DynValue AccountApi::profile_comment_set(std::string_view comment) {
  return request(endpoint::kProfileCommentSet, DynObject{{"comment", comment}});
}

DynValue AccountApi::profile_partner_set(i64 trained_chara_id) {
  return request(endpoint::kProfilePartnerSet, DynObject{{"trained_chara_id", trained_chara_id}});
}

DynValue AccountApi::profile_support_card_set(i64 support_card_id) {
  return request(endpoint::kProfileSupportCardSet, DynObject{{"support_card_id", support_card_id}});
}

void AccountApi::honor_list() { throw unsupported("titles are not supported by this client"); }

void AccountApi::set_honor(i64) { throw unsupported("titles are not supported by this client"); }

void AccountApi::set_veteran_epithet(i64, i64) {
  throw unsupported("veteran epithets are not supported by this client");
}

std::vector<std::pair<i64, i64>> AccountApi::item_list() {
  // The local copy gives both iterators below the same container to point into, and makes the
  // result a snapshot that later count changes do not reach.
  const AccountResources held = resources();
  return {held.items.begin(), held.items.end()};
}

// As with donations, held_before is the count before the sale: selling 5 of 20 sends count 5 and
// client_own_num 20.
DynValue AccountApi::sell_item(i64 item_id, i64 count, i64 held_before) {
  return request(
      endpoint::kItemSell,
      DynObject{{"item_id", item_id}, {"count", count}, {"client_own_num", held_before}});
}

DynValue AccountApi::card_limit_break_request(i64 support_card_id, i64 material_support_card_num) {
  return request(endpoint::kCardLimitBreak,
                 DynObject{{"support_card_id", support_card_id},
                           {"material_support_card_num", material_support_card_num}});
}

// Each use_ amount travels with the matching current_ amount, and both are the caller's figures,
// so the current_ ones must be up to date when this is called.
DynValue AccountApi::card_level_up_request(i64 support_card_id, i64 use_global_exp,
                                           i64 current_global_exp, i64 use_money,
                                           i64 current_money) {
  DynValue reply =
      request(endpoint::kCardLevelUp, DynObject{{"support_card_id", support_card_id},
                                                {"use_global_exp", use_global_exp},
                                                {"current_global_exp", current_global_exp},
                                                {"use_money", use_money},
                                                {"current_money", current_money}});
  take_item_rows(*this, reply["data"]["item_data_array"]);
  return reply;
}

DynValue AccountApi::voucher_list_request() { return request(endpoint::kVoucherList, DynObject{}); }

DynValue AccountApi::voucher_exchange_request(i64 exchange_id, i64 count, i64 current_num,
                                              std::string_view get_list_time) {
  DynValue reply = request(endpoint::kVoucherExchange, DynObject{{"exchange_id", exchange_id},
                                                                 {"count", count},
                                                                 {"current_num", current_num},
                                                                 {"get_list_time", get_list_time}});
  // This reply carries its item rows under "use_item_info", not under the "item_data_array" that
  // the level-up calls read.
  take_item_rows(*this, reply["data"]["use_item_info"]);
  return reply;
}

DynValue AccountApi::load_team_trials() { return request(endpoint::kTeamTrialsIndex, DynObject{}); }

// The team itself is not inspected for empty races: every_race_run is the caller's finding and has
// to be worked out from the same team that is passed in.
DynValue AccountApi::set_team_trials_team(const DynValue& team, i64 evaluation,
                                          bool every_race_run) {
  // Must stay ahead of the request, since the lock described in the message would follow from
  // sending the team.
  if (!every_race_run) {
    throw GameApiError(GameApiError::Type::RuntimeError,
                       "refusing to send a Team Trials team with a race left empty - the game "
                       "would lock Team Trials on this account");
  }
  // Floats in the team that are not finite go out as null, on a copy, so the caller's team is
  // unchanged. The evaluation is sent as given.
  return request(endpoint::kTeamTrialsTeamSet, DynObject{{"team_data_array", finite_copy(team)},
                                                         {"team_evaluation_point", evaluation}});
}

}  // namespace velmor::game
