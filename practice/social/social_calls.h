// The social requests: clubs and their item requests, follows, the trainer profile, support card
// growth, trainee vouchers and sales, and the Team Trials team. Each answers the `data` of its
// reply and writes a ledger deed for every change.
#pragma once

#include "practice/account/lenders.h"
#include "practice/game/call.h"

namespace velmor::practice {

constexpr int kFirstClubId = 7001;
constexpr int kMaxInvites = 30;
constexpr int kMaxClubMembers = 30;
constexpr i64 kClubPenaltySeconds = 86'400;
constexpr i64 kItemRequestSeconds = 8 * 3600;
constexpr int kDonationsPerDay = 10;
constexpr int kDonationsPerDonorPerRequest = 2;
constexpr int kItemsPerRequest = 10;
constexpr int kSupportPointsPerExp = 1;
constexpr int kMoniesPerExp = 2;

// Whether a refusal of the endpoint may have to put back more than the caller's career.
bool is_social_request(std::string_view endpoint);

// The clubs of the lenders, as a new world starts: one open, one by approval, one by invitation.
Clubs founding_clubs(const std::vector<Lender>& lenders, i64 now);
// The lenders who follow a founding account.
void add_founding_followers(Account& account, const std::vector<Lender>& lenders);

// The club a trainer is in, or nullptr.
const Club* club_of(const Clubs& clubs, i64 viewer_id);
// The home's `circle_data`, and the profile members of its `user_info`.
DynValue club_home_view(const Call& call);
void add_profile(const Account& account, DynValue& user_info);
// A support card of the account with its exp and spare copies.
DynValue owned_support_view(const World& world, const Account& account, int card_id);

// What the control request sets of an account's social side: "penalty_end_time", "followers"
// (viewer ids), "card_exp" and "card_stock" (card id to number), "club_id" with "membership"
// (puts the account into that club, or out of any with 0), "club_invites" (clubs that invite the
// account), "item_request" (an item the account asks its club for, as a member would),
// "vouchers_disabled", "enable_circle_scout", "team_class".
void social_edit(GameState& state, Account& account, const DynValue& changes, i64 now);

DynValue own_club_load(Call& call);
DynValue club_detail(Call& call);
DynValue club_list_load(Call& call);
DynValue club_join(Call& call);
DynValue club_invite_accept(Call& call);
DynValue club_create(Call& call);
DynValue club_edit(Call& call);
DynValue club_invite(Call& call);
DynValue club_invite_withdraw(Call& call);
DynValue club_member_remove(Call& call);
DynValue club_officer_set(Call& call);
DynValue club_hand_over(Call& call);

DynValue item_request_prepare(Call& call);
DynValue item_request_open(Call& call);
DynValue club_donate(Call& call);
DynValue club_donate_bulk(Call& call);

DynValue follow_list(Call& call);
DynValue unfollow_trainer(Call& call);
DynValue follower_remove(Call& call);

DynValue profile_leader_set(Call& call);
DynValue profile_comment_set(Call& call);
DynValue profile_partner_set(Call& call);
DynValue profile_support_card_set(Call& call);

DynValue card_limit_break(Call& call);
DynValue card_level_up(Call& call);
DynValue voucher_list(Call& call);
DynValue voucher_exchange(Call& call);
DynValue item_sell(Call& call);

DynValue team_trials_team_set(Call& call);

}  // namespace velmor::practice
