// Clubs: the lenders' three and any an account founds. An account is in one club at most; the
// leader and officers invite, remove and promote, and only the leader edits or hands over. A
// member who is removed, or who hands over and leaves, waits out a penalty before joining again.
#include <fmt/core.h>

#include <algorithm>

#include "core/ranges.h"
#include "core/text/text.h"
#include "practice/social/social_calls.h"
#include "practice/social/social_views.h"

namespace velmor::practice {
namespace {

// The position sets the club's id and policy: the first entry gets kFirstClubId and policy 1.
// Lenders name their club by that id, so a change of order would move them to another club.
constexpr std::array kLenderClubs{std::pair{"Dawn Gallopers", JoinStyle::Open},
                                  std::pair{"The Oat Society", JoinStyle::Approval},
                                  std::pair{"Silver Bridle", JoinStyle::InviteOnly}};
// The lenders who lead an approval club answer a join request within this time.
constexpr i64 kApprovalSeconds = 3600;
// Both limits count characters as char_count does, not the size of the string.
constexpr size_t kMaxClubName = 10;
constexpr size_t kMaxClubComment = 100;
// Policies are numbered from 1 to this.
constexpr int kPolicies = 17;

// The reference points into the game state, so what a caller changes through it is changed for
// good, even if the request is refused further on. Callers therefore make their checks first.
Club& own_club(Call& call) {
  Club* club = club_of_mutable(*call.state, call.account.viewer_id);
  require(club != nullptr, "the account is in no club", kNotClubMember);
  return *club;
}

// The pointer leads into the club's vector of members and must not be used after a member has been
// added or erased. Null means that the trainer is no member.
ClubMember* member_of(Club& club, i64 viewer_id) {
  const auto found = std::ranges::find(club.members, viewer_id, &ClubMember::viewer_id);
  return found == club.members.end() ? nullptr : &*found;
}

// A trainer outside the club gets None instead of an error, so callers can compare roles without a
// check for membership.
Membership role_of(Club& club, i64 viewer_id) {
  const ClubMember* member = member_of(club, viewer_id);
  return member ? static_cast<Membership>(member->membership) : Membership::None;
}

// Roles are compared as numbers, so the values of Membership must rise with rank: asking for
// Officer lets the leader through as well.
void require_role(Club& club, i64 viewer_id, Membership least) {
  require(static_cast<int>(role_of(club, viewer_id)) >= static_cast<int>(least),
          "the account's role in the club does not allow it", kClubRoleRequired);
}

// Joining is allowed from the very second in which the penalty ends.
void require_free_to_join(const Call& call) {
  require(club_of(call.state->clubs, call.account.viewer_id) == nullptr,
          "the account is in a club already", kAlreadyInClub);
  require(call.now >= call.account.social.penalty_end_time, "the account left a club too recently",
          kClubPenalty);
}

// The check for room comes before the first change, so a full club leaves the requests and
// invitations as they were. Whether the trainer is in another club is not looked at; callers make
// sure of it with require_free_to_join.
void add_member(Call& call, Club& club, i64 viewer_id, Membership membership) {
  require(std::ssize(club.members) < kMaxClubMembers, "the club is full", kClubFull);
  club.members.push_back(
      {.viewer_id = viewer_id, .membership = static_cast<int>(membership), .joined_at = call.now});
  // The club's own lists are cleared here because a club that is being founded is not in `by_id`
  // yet, and the loop below would miss it. Invitations from other clubs stay.
  std::erase(club.join_requests, viewer_id);
  std::erase(club.invited, viewer_id);
  // An account that joins a club has no other requests pending.
  for (auto& [id, other] : call.state->clubs.by_id) std::erase(other.join_requests, viewer_id);
}

// The member leaves; an account that is one of ours remembers the club and waits out the penalty.
void drop_member(Call& call, Club& club, i64 viewer_id) {
  // The role is not looked at here. Dropping the leader would leave the club without one, so the
  // caller must rule that out.
  std::erase_if(club.members,
                [&](const ClubMember& member) { return member.viewer_id == viewer_id; });
  if (Account* account = find_in(call.state->accounts, viewer_id)) {
    account->social.left_club_id = club.circle_id;
    // A member dropped at 1000 with a penalty of 500 seconds can join again from 1500.
    account->social.penalty_end_time = call.now + kClubPenaltySeconds;
  }
}

i64 target_of(const Call& call) { return long_argument(call.arguments, "target_viewer_id"); }

// Lenders and accounts are kept apart, so both are searched; either kind can be invited.
bool is_known_trainer(const Call& call, i64 viewer_id) {
  return find_lender(call.lenders, viewer_id) != nullptr ||
         call.state->accounts.contains(viewer_id);
}

// The club's name, comment, join style and policy, checked whole before anything is set.
void read_settings(const Call& call, Club& club) {
  const DynValue& arguments = call.arguments;
  require(arguments["name"].is_string() && arguments["comment"].is_string(),
          "name and comment must be texts");
  const std::string name = arguments["name"].text();
  const std::string comment = arguments["comment"].text();
  require(!name.empty() && char_count(name) <= kMaxClubName, "a club name has 1 to 10 characters");
  require(char_count(comment) <= kMaxClubComment, "a club comment has 100 characters at most");
  const int join_style = call.number("join_style");
  const int policy = call.number("policy");
  // The style is stored as a plain number and cast back to JoinStyle when someone joins, so its
  // range must be held here.
  require(join_style >= 1 && join_style <= 3, "there is no such join style");
  require(policy >= 1 && policy <= kPolicies, "there is no such policy");
  club.name = name;
  club.comment = comment;
  club.join_style = join_style;
  club.policy = policy;
}

// Called once the account is a member, so that the view of the user shows the new membership.
DynValue with_club(const Call& call, const Club& club) {
  return DynObject{{"circle_info", club_info_view(call, club)},
                   {"circle_user", club_user_view(call, club)}};
}

}  // namespace

Clubs founding_clubs(const std::vector<Lender>& lenders, i64 now) {
  Clubs clubs;
  for (size_t index = 0; index < kLenderClubs.size(); ++index) {
    const int id = kFirstClubId + static_cast<int>(index);
    Club club{.circle_id = id,
              .name = kLenderClubs[index].first,
              .comment = fmt::format("The practice club {}.", index + 1),
              .join_style = static_cast<int>(kLenderClubs[index].second),
              .policy = static_cast<int>(index) + 1};
    for (const Lender& lender : lenders) {
      if (lender.club_id != id) continue;
      // The order of the lenders decides: the first one found for a club leads it, the second is
      // its officer and the rest are members. A club that no lender names stays empty.
      const Membership role = club.members.empty()       ? Membership::Leader
                              : club.members.size() == 1 ? Membership::Officer
                                                         : Membership::Member;
      // The size is read before the new member is in: the leader joined one day before `now`, the
      // officer two days, the next member three.
      club.members.push_back(
          {.viewer_id = lender.viewer_id,
           .membership = static_cast<int>(role),
           .joined_at = now - 86'400 * static_cast<i64>(club.members.size() + 1)});
    }
    clubs.by_id[id] = std::move(club);
  }
  // This is the highest id in use, and `club_create` counts on from it. With three clubs it is
  // kFirstClubId + 2, so the first club an account founds gets kFirstClubId + 3.
  clubs.last_club_id = kFirstClubId + static_cast<int>(kLenderClubs.size()) - 1;
  return clubs;
}

// Goes through the members of the clubs until it finds the trainer. There is no index from trainer
// to club, so the member lists alone decide, and the first match is enough as long as nobody is in
// two clubs.
const Club* club_of(const Clubs& clubs, i64 viewer_id) {
  for (const auto& [id, club] : clubs.by_id) {
    if (std::ranges::find(club.members, viewer_id, &ClubMember::viewer_id) != club.members.end()) {
      return &club;
    }
  }
  return nullptr;
}

// The cast is sound because the state comes in as non-const; it saves a second copy of the search.
Club* club_of_mutable(GameState& state, i64 viewer_id) {
  return const_cast<Club*>(club_of(state.clubs, viewer_id));
}

void clubs_turn(GameState& state, i64 now) {
  for (auto& [id, club] : state.clubs.by_id) {
    const auto leader = std::ranges::find(club.members, static_cast<int>(Membership::Leader),
                                          &ClubMember::membership);
    // A club without a leader is passed over, and so is one led by an account: nobody is let into
    // it here.
    if (leader == club.members.end() || state.accounts.contains(leader->viewer_id)) continue;
    // A lender who leads an approval club lets in whoever asked, after a while.
    std::vector<i64> asked = club.join_requests;
    // The loop runs over a copy because letting someone in erases from `join_requests`, this
    // club's list included.
    for (const i64 viewer_id : asked) {
      Account* account = find_in(state.accounts, viewer_id);
      // Someone who asked at 1000 is let in from 4600 on. An account has one time for all its
      // requests, so asking a second club starts the hour again for the first.
      if (!account || now < account->social.join_requested_at + kApprovalSeconds) continue;
      // A request to a full club stays on the list and is looked at again on the next turn.
      if (club_of(state.clubs, viewer_id) || std::ssize(club.members) >= kMaxClubMembers) continue;
      // Not done through add_member, which needs a Call and refuses a full club with an error;
      // here the turn must go on to the next request.
      club.members.push_back({.viewer_id = viewer_id,
                              .membership = static_cast<int>(Membership::Member),
                              .joined_at = now});
      for (auto& [other_id, other] : state.clubs.by_id) std::erase(other.join_requests, viewer_id);
    }
  }
}

DynValue own_club_load(Call& call) {
  Club& club = own_club(call);
  return own_club_view(call, club);
}

DynValue club_detail(Call& call) {
  const Club* club = find_in(call.state->clubs.by_id, call.number("circle_id"));
  // An unknown club gives an empty object, not an error.
  return club ? club_detail_view(call, *club, call.arguments["no_join_user"].truthy())
              : DynValue(DynObject{});
}

DynValue club_list_load(Call& call) {
  // The penalty is not checked here, so an account that is waiting it out can still look through
  // the list.
  require(club_of(call.state->clubs, call.account.viewer_id) == nullptr,
          "the account is in a club already", kAlreadyInClub);
  return club_list_view(call);
}

DynValue club_join(Call& call) {
  require_free_to_join(call);
  Club* club = find_in(call.state->clubs.by_id, call.number("circle_id"));
  require(club != nullptr, "there is no such club");
  const auto style = static_cast<JoinStyle>(club->join_style);
  // An invitation opens a club of whatever style. It lets the account straight into an approval
  // club too, as the next condition shows.
  require(style != JoinStyle::InviteOnly || contains(club->invited, call.account.viewer_id),
          "the club takes members by invitation only", kNotInvited);
  if (style == JoinStyle::Approval && !contains(club->invited, call.account.viewer_id)) {
    // Asking twice is refused before the time is set, so a repeated request does not start the
    // approval hour again.
    require(!contains(club->join_requests, call.account.viewer_id), "the account asked already",
            kWrongState);
    club->join_requests.push_back(call.account.viewer_id);
    call.account.social.join_requested_at = call.now;
    // The last number tells the two outcomes apart in the ledger: 0 for a request that waits, 1
    // for an account that is in. The reply says the same with a membership of 0.
    call.record(Deed::ClubJoined, club->circle_id, 0);
    return DynObject{{"circle_info", club_info_view(call, *club)},
                     {"circle_user", DynObject{{"circle_id", club->circle_id},
                                               {"viewer_id", call.account.viewer_id},
                                               {"membership", 0}}}};
  }
  add_member(call, *club, call.account.viewer_id, Membership::Member);
  call.record(Deed::ClubJoined, club->circle_id, 1);
  return with_club(call, *club);
}

// The join style plays no part here. A club that does not exist and one that sent no invitation
// are refused with the same code.
DynValue club_invite_accept(Call& call) {
  require_free_to_join(call);
  Club* club = find_in(call.state->clubs.by_id, call.number("circle_id"));
  require(club != nullptr && contains(club->invited, call.account.viewer_id),
          "that club has not invited the account", kNotInvited);
  add_member(call, *club, call.account.viewer_id, Membership::Member);
  call.record(Deed::ClubJoined, club->circle_id, 1);
  return with_club(call, *club);
}

DynValue club_create(Call& call) {
  require_free_to_join(call);
  // The club is put together outside the state, and the id is taken only after the checks have
  // passed: a refused founding uses up no number. After a last id of 12 the new club is 13.
  Club club{.circle_id = call.state->clubs.last_club_id + 1};
  read_settings(call, club);
  add_member(call, club, call.account.viewer_id, Membership::Leader);
  call.state->clubs.last_club_id = club.circle_id;
  call.record(Deed::ClubFounded, club.circle_id);
  const int id = club.circle_id;
  call.state->clubs.by_id[id] = std::move(club);
  // The view is made from the stored club, since the local one has been moved from.
  return with_club(call, call.state->clubs.by_id.at(id));
}

DynValue club_edit(Call& call) {
  Club& club = own_club(call);
  require_role(club, call.account.viewer_id, Membership::Leader);
  // Members, join requests and invitations stay as they are, even when the join style changes.
  read_settings(call, club);
  call.record(Deed::ClubEdited, club.circle_id);
  return DynObject{{"circle_info", club_info_view(call, club)}};
}

DynValue club_invite(Call& call) {
  Club& club = own_club(call);
  require_role(club, call.account.viewer_id, Membership::Officer);
  const i64 target = target_of(call);
  // A trainer who is in another club can be invited; that is checked when the invitation is used.
  require(is_known_trainer(call, target), "there is no such trainer");
  require(member_of(club, target) == nullptr, "that trainer is a member already", kWrongState);
  require(!contains(club.invited, target), "that trainer is invited already", kWrongState);
  require(std::ssize(club.invited) < kMaxInvites, "the club's invitations are all out",
          kInviteListFull);
  club.invited.push_back(target);
  call.record(Deed::ClubInvited, club.circle_id, 0, std::to_string(target));
  // The list is measured with the new invitation in it, so the one that takes the last place
  // already returns true.
  return DynObject{{"is_scout_max", std::ssize(club.invited) >= kMaxInvites}};
}

DynValue club_invite_withdraw(Call& call) {
  Club& club = own_club(call);
  require_role(club, call.account.viewer_id, Membership::Officer);
  const i64 target = target_of(call);
  require(contains(club.invited, target), "the club has not invited that trainer", kNotInvited);
  // Whoever is an officer or the leader can withdraw it; who sent the invitation is not kept in
  // the list.
  std::erase(club.invited, target);
  call.record(Deed::ClubInviteWithdrawn, club.circle_id, 0, std::to_string(target));
  return DynObject{};
}

DynValue club_member_remove(Call& call) {
  Club& club = own_club(call);
  require_role(club, call.account.viewer_id, Membership::Officer);
  const i64 target = target_of(call);
  const Membership role = role_of(club, target);
  require(role != Membership::None, "that trainer is no member", kNotClubMember);
  // The role must be strictly lower: an officer can remove members but no other officer, and the
  // leader can remove both. As nobody ranks above the leader, the club keeps its leader.
  require(target != call.account.viewer_id && role < role_of(club, call.account.viewer_id),
          "a member can only remove those below them", kClubRoleRequired);
  drop_member(call, club, target);
  call.record(Deed::ClubMemberRemoved, club.circle_id, 0, std::to_string(target));
  return DynObject{};
}

DynValue club_officer_set(Call& call) {
  Club& club = own_club(call);
  require_role(club, call.account.viewer_id, Membership::Leader);
  ClubMember* member = member_of(club, target_of(call));
  require(member != nullptr, "that trainer is no member", kNotClubMember);
  // Without this the leader could step down to officer or member here and leave the club without a
  // leader; `club_hand_over` is the way to do that.
  require(member->membership != static_cast<int>(Membership::Leader), "the leader is the leader",
          kWrongState);
  const bool is_set = call.arguments["is_set"].truthy();
  // Setting the role that the member already has is no error; it changes nothing but is recorded
  // again.
  member->membership = static_cast<int>(is_set ? Membership::Officer : Membership::Member);
  call.record(Deed::ClubRoleSet, club.circle_id, member->membership,
              std::to_string(member->viewer_id));
  return DynObject{};
}

DynValue club_hand_over(Call& call) {
  Club& club = own_club(call);
  require_role(club, call.account.viewer_id, Membership::Leader);
  const i64 target = target_of(call);
  ClubMember* member = member_of(club, target);
  // The leader's own id is refused too: the two changes below would otherwise fall on one member
  // and end with an officer and no leader.
  require(member != nullptr && target != call.account.viewer_id, "that trainer is no member",
          kNotClubMember);
  member->membership = static_cast<int>(Membership::Leader);
  // Both roles change in the same call, so the club has one leader before and after. The old
  // leader stays in the club as an officer, and no penalty starts here.
  member_of(club, call.account.viewer_id)->membership = static_cast<int>(Membership::Officer);
  call.record(Deed::ClubRoleSet, club.circle_id, static_cast<int>(Membership::Leader),
              std::to_string(target));
  return DynObject{};
}

}  // namespace velmor::practice
