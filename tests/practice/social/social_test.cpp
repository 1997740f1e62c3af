/*
 * Plays the club, donation, follow, profile, card, voucher, sale and team requests of a practice
 * game and checks reply codes, reply data, account fields and ledger counts. A request goes
 * through ask, ask_as or a helper built on them into game.call. State is prepared by earlier
 * requests, by social_edit or by writing to the account directly. GoogleTest builds a new fixture
 * for each test, so the ledger totals cover one test alone. Approvals, penalties and open requests
 * are waited out with clock.advance.
 */
#include <set>

#include "practice/social/social_calls.h"
#include "practice/support/game_fixture.h"

namespace velmor::practice {
namespace {

// Acts as the other party wherever a rule needs two accounts. The practice account is
// kPracticeViewerId.
constexpr i64 kSecond = 410'000'000'002;
// The three clubs have consecutive ids and differ in how an account gets in. The scene test below
// writes 7001 and 7003 as plain JSON numbers, so kFirstClubId has to be 7001 for them to match.
constexpr int kOpenClub = kFirstClubId;
constexpr int kApprovalClub = kFirstClubId + 1;
constexpr int kInviteOnlyClub = kFirstClubId + 2;

class SocialRules : public GameTest {
 protected:
  // Unlike ask, this adds no current_turn, so a request that needs the turn of a running career
  // must bring it in its arguments.
  Reply ask_as(i64 viewer_id, std::string_view endpoint, DynValue arguments = DynObject{}) {
    return game.call(viewer_id, endpoint, arguments);
  }
  Reply join(i64 viewer_id, int club) {
    return ask_as(viewer_id, "club_join", DynObject{{"circle_id", club}});
  }
  // Reads the membership back through a new load request, so a test sees what the account is told
  // at the present clock time, not what an earlier reply said.
  DynValue circle_user(i64 viewer_id) {
    return ask_as(viewer_id, "load").data["circle_data"]["circle_user"];
  }
  Reply target(i64 viewer_id, std::string_view endpoint, i64 whom) {
    return ask_as(viewer_id, endpoint, DynObject{{"target_viewer_id", whom}});
  }
  Reply found_club(i64 viewer_id) {
    return ask_as(viewer_id, "club_create",
                  R"({"name": "Night Oats", "comment": "", "join_style": 1, "policy": 3})"_json);
  }
  // Uses at(), so a position past the end throws. The invite test reaches position 20 +
  // kMaxInvites - 1 and needs that many lenders.
  i64 lender(size_t number) const { return game.lenders().at(number).viewer_id; }
};

TEST_F(SocialRules, EachJoinStyleLetsAnAccountInItsOwnWay) {
  EXPECT_EQ(join(kPracticeViewerId, kInviteOnlyClub).code, kNotInvited);
  // The request is accepted but leaves membership at 0, and club_own still treats the account as
  // an outsider. An hour later a plain load shows membership 1, with no further request from the
  // account.
  const Reply asked = join(kPracticeViewerId, kApprovalClub);
  EXPECT_EQ(asked.data["circle_user"]["membership"], 0);
  EXPECT_EQ(ask("club_own").code, kNotClubMember);
  clock.advance(3600);
  EXPECT_EQ(circle_user(kPracticeViewerId)["membership"], 1);
  EXPECT_EQ(join(kPracticeViewerId, kOpenClub).code, kAlreadyInClub);

  const Reply joined = join(kSecond, kOpenClub);
  EXPECT_EQ(joined.data["circle_user"]["membership"], 1);
  // Two of the four joins went through: the practice account's into the approval club and the
  // second account's into the open club. The two refused ones add nothing.
  EXPECT_EQ(ledger.count(Deed::ClubJoined), 2);
  // Seen from a lender's profile and the club's page, the account is a member.
  const DynValue page = ask("club_detail", DynObject{{"circle_id", kOpenClub}}).data;
  // Compares the stated number with the length of the list, so the check holds however many
  // members the club starts with.
  EXPECT_EQ(page["circle_info"]["member_num"], page["circle_user_array"].size());
}

TEST_F(SocialRules, RolesDecideWhoInvitesRemovesAndHandsOver) {
  ASSERT_EQ(found_club(kPracticeViewerId).code, kSuccess);
  ASSERT_EQ(join(kSecond, kOpenClub).code, kSuccess);
  // The second account has just joined as a plain member, which is not enough to invite.
  EXPECT_EQ(target(kSecond, "club_invite", lender(2)).code, kClubRoleRequired);
  EXPECT_EQ(found_club(kSecond).code, kAlreadyInClub);

  // Invites start at lender 20, so lenders 1 and 2 stay uninvited and can serve for the refusals
  // around the loop.
  for (size_t number = 20; number < 20 + kMaxInvites; ++number) {
    const Reply invited = target(kPracticeViewerId, "club_invite", lender(number));
    ASSERT_EQ(invited.code, kSuccess);
    // The flag has to turn true on exactly the last invite that fits, not on the refused one after
    // it.
    EXPECT_EQ(invited.data["is_scout_max"].truthy(), number == 20 + kMaxInvites - 1);
  }
  EXPECT_EQ(target(kPracticeViewerId, "club_invite", lender(1)).code, kInviteListFull);
  EXPECT_EQ(target(kPracticeViewerId, "club_invite_withdraw", lender(20)).code, kSuccess);
  // The first withdrawal removed the invite, so repeating it finds nothing to withdraw.
  EXPECT_EQ(target(kPracticeViewerId, "club_invite_withdraw", lender(20)).code, kNotInvited);
  EXPECT_EQ(target(kPracticeViewerId, "club_member_remove", lender(1)).code, kNotClubMember);
  EXPECT_EQ(target(kPracticeViewerId, "club_hand_over", lender(1)).code, kNotClubMember);
  const auto refusals = ledger.count(Deed::Refused);
  // The six refusals are the plain member's invite, the second club founding, the invite to a full
  // list, the repeated withdrawal, and the removal and hand-over aimed at a lender outside the
  // club.
  EXPECT_EQ(refusals, 6);
  // The refused invite is not counted, and withdrawing one does not lower the count.
  EXPECT_EQ(ledger.count(Deed::ClubInvited), kMaxInvites);
}

TEST_F(SocialRules, ARemovedAccountShowsItLeftAndWaitsOutThePenalty) {
  ASSERT_EQ(found_club(kPracticeViewerId).code, kSuccess);
  // The new club gets its id from the game, so it is read back here for the accept request and the
  // later comparison.
  const int club = circle_user(kPracticeViewerId)["circle_id"].as_int().value_or(0);
  ASSERT_EQ(target(kPracticeViewerId, "club_invite", kSecond).code, kSuccess);
  // Shows that the invite reached the other account before it is accepted.
  ASSERT_EQ(ask_as(kSecond, "club_list").data["circle_scout_array"].size(), 1);
  ASSERT_EQ(ask_as(kSecond, "club_invite_accept", DynObject{{"circle_id", club}}).code, kSuccess);
  ASSERT_EQ(ask_as(kPracticeViewerId, "club_officer_set",
                   DynObject{{"target_viewer_id", kSecond}, {"is_set", true}})
                .code,
            kSuccess);
  // An officer cannot remove the leader; the leader can remove an officer.
  EXPECT_EQ(target(kSecond, "club_member_remove", kPracticeViewerId).code, kClubRoleRequired);
  EXPECT_EQ(target(kPracticeViewerId, "club_member_remove", kSecond).code, kSuccess);

  const DynValue left = circle_user(kSecond);
  EXPECT_EQ(left["membership"], static_cast<int>(Membership::Left));
  EXPECT_EQ(left["circle_id"], club);
  // A time of zero would be written as a date in 1970, so this tells a real penalty end from an
  // unset one.
  EXPECT_FALSE(left["penalty_end_time"].text().starts_with("1970"));
  // Even an open club refuses the account during the penalty. Advancing by exactly
  // kClubPenaltySeconds is enough, so the end moment itself is already outside the penalty.
  EXPECT_EQ(join(kSecond, kOpenClub).code, kClubPenalty);
  clock.advance(static_cast<double>(kClubPenaltySeconds));
  EXPECT_EQ(join(kSecond, kOpenClub).code, kSuccess);
}

TEST_F(SocialRules, TheSceneInvitesAnAccountOrPutsItInAClub) {
  // Changes the state directly instead of sending requests, so no inviting member is needed. 7003
  // is the invite-only club.
  social_edit(game.state(), game.account(kSecond), R"({"club_invites": [7003]})"_json, game.now());
  // The index is written as size_t{0} because a bare 0 is also a null pointer constant and could
  // be taken for a text key.
  EXPECT_EQ(ask_as(kSecond, "club_list").data["circle_scout_array"][size_t{0}]["circle_id"],
            kInviteOnlyClub);
  // The same join is refused with kNotInvited in the first test; the invite is what makes it pass.
  EXPECT_EQ(join(kSecond, kInviteOnlyClub).code, kSuccess);

  // Puts the account into club 7001 with a role in one step. Membership 3 comes back unchanged
  // from club_own and carries the right to invite.
  social_edit(game.state(), account, R"({"club_id": 7001, "membership": 3})"_json, game.now());
  const DynValue own = ask("club_own").data;
  EXPECT_EQ(own["circle_user"]["membership"], 3);
  EXPECT_TRUE(own["is_scout_able"].truthy());
}

// Starts every test with six accounts in the open club, so that members can ask each other for
// items.
class Donations : public SocialRules {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no donation test runs with a
  // member missing.
  void SetUp() override {
    for (const i64 viewer_id : kAccounts) ASSERT_EQ(join(viewer_id, kOpenClub).code, kSuccess);
  }
  // Packs two results into one int: a positive request id on success, or the refusal code with its
  // sign turned. A test can therefore expect -kNotRequestable, and 0 means a success without an
  // id.
  int open_request(i64 viewer_id, int item_id) {
    const Reply opened = ask_as(viewer_id, "club_request_item", DynObject{{"item_id", item_id}});
    return opened.code == kSuccess ? opened.data["request_id"].as_int().value_or(0) : -opened.code;
  }
  // States the count the account holds right now, so a refusal comes from the donation rules and
  // not from a stale balance.
  Reply donate(int request_id, int count, i64 viewer_id = kPracticeViewerId) {
    const int held = game.account(viewer_id).items[kSpeedNotes];
    return ask_as(
        viewer_id, "club_donate",
        DynObject{{"request_id", request_id}, {"item_num", count}, {"client_own_num", held}});
  }

  // The order matters to the bulk test: it leaves out the practice account and expects the second
  // account's request to be first of the remaining five.
  static constexpr i64 kAccounts[] = {kPracticeViewerId, kSecond,         410'000'000'003,
                                      410'000'000'004,   410'000'000'005, 410'000'000'009};
};

TEST_F(Donations, AMemberKeepsOneRequestOpenForRequestableItemsOnly) {
  EXPECT_EQ(open_request(kSecond, kAlarmClock), -kNotRequestable);
  const int request = open_request(kSecond, kSpeedNotes);
  ASSERT_GT(request, 0);
  // Asking for a different item does not help, because the limit is one open request for each
  // member.
  EXPECT_EQ(open_request(kSecond, kStaminaNotes), -kItemRequestOpen);
  EXPECT_TRUE(circle_user(kSecond).contains("item_request_end_time"));
  // After exactly kItemRequestSeconds the request is closed to donors and its owner may open
  // another, which gets a higher id.
  clock.advance(static_cast<double>(kItemRequestSeconds));
  EXPECT_EQ(donate(request, 1).code, kRequestClosed);
  EXPECT_GT(open_request(kSecond, kStaminaNotes), request);
}

TEST_F(Donations, EveryLimitOfAGiftIsRefused) {
  const int request = open_request(kSecond, kSpeedNotes);
  const int own = open_request(kPracticeViewerId, kSpeedNotes);
  EXPECT_EQ(donate(own, 1).code, kIllegalRequest);
  // Sent without the donate helper, since that would fill in the true count. The 99 is a wrong
  // balance on purpose.
  EXPECT_EQ(ask("club_donate",
                DynObject{{"request_id", request}, {"item_num", 1}, {"client_own_num", 99}})
                .code,
            kStaleBalance);
  // Three items at once are refused and two pass. After that even one more item for the same
  // request is too many.
  EXPECT_EQ(donate(request, 3).code, kDonationLimit);
  const Reply given = donate(request, 2);
  ASSERT_EQ(given.code, kSuccess);
  // The daily count goes up by one for the gift, although it held two items.
  EXPECT_EQ(given.data["daily_donated_count"], 1);
  EXPECT_EQ(donate(request, 1).code, kDonationLimit);
  // The second account starts with 6 and has the gift at once, without collecting it.
  EXPECT_EQ(game.account(kSecond).items[kSpeedNotes], 6 + 2);
  // Ten donations a game day, of one or two items each, whichever requests they go to.
  const int other = open_request(410'000'000'003, kSpeedNotes);
  // The count is set by hand to reach the daily limit quickly. At 10 a single item is refused; at
  // 9 a gift of two items still passes, because gifts are counted and not items.
  account.social.donated_count = 10;
  EXPECT_EQ(donate(other, 1).code, kDonationLimit);
  account.social.donated_count = 9;
  EXPECT_EQ(donate(other, 2).code, kSuccess);
  // Two gifts of two items went through, so the total is 4; refused gifts add nothing.
  EXPECT_EQ(ledger.total(Deed::ItemDonated), 4);
}

TEST_F(Donations, TheBulkGiftKeepsTheLimitsOfSingleGifts) {
  std::vector<int> requests;
  for (const i64 viewer_id : kAccounts) {
    if (viewer_id != kPracticeViewerId) requests.push_back(open_request(viewer_id, kSpeedNotes));
  }
  account.items[kSpeedNotes] = 20;
  DynArray ids;
  // Holds one row for each request, and each row states the full balance of 20 before any gift is
  // taken off.
  DynArray held;
  for (const int request : requests) {
    ids.push_back(request);
    held.push_back(DynObject{{"item_id", kSpeedNotes}, {"number", 20}});
  }
  const Reply bulk = ask("club_donate_bulk",
                         DynObject{{"request_id_array", ids}, {"client_item_data_array", held}});
  ASSERT_EQ(bulk.code, kSuccess);
  // Five requests are served with two items each. That is 5 gifts for the daily count and 10 items
  // off the balance of 20.
  EXPECT_EQ(bulk.data["daily_donated_count"], 5);
  EXPECT_TRUE(bulk.data["circle_item_donate_array"].items().at(0).contains("donate_id"));
  EXPECT_EQ(account.items[kSpeedNotes], 10);
  // The stated balance is brought up to date first; otherwise the repeat could be refused as stale
  // before the donation limit is reached.
  for (DynValue& row : held) row.set("number", 10);
  EXPECT_EQ(ask("club_donate_bulk",
                DynObject{{"request_id_array", ids}, {"client_item_data_array", held}})
                .code,
            kDonationLimit);
  // The first request belongs to the second account, which cannot give to itself. It can give to
  // the practice account's new request.
  EXPECT_EQ(donate(requests.front(), 1, kSecond).code, kIllegalRequest);
  EXPECT_EQ(donate(open_request(kPracticeViewerId, kSpeedNotes), 1, kSecond).code, kSuccess);
  const int fresh = open_request(410'000'000'003, kSpeedNotes);
  // A request that has received items stays open, so its owner cannot start another yet.
  EXPECT_EQ(fresh, -kItemRequestOpen);
  // Ten items from the bulk gift and one from the second account make 11, so the ledger adds up
  // gifts from different accounts.
  EXPECT_EQ(ledger.total(Deed::ItemDonated), 11);
}

TEST_F(SocialRules, FollowsHaveStatesAndCanBeUndone) {
  const i64 follower = lender(7);  // follows the account, not followed back
  ASSERT_TRUE(account.social.followers.contains(follower));
  const Reply followed = ask("friend_follow", DynObject{{"friend_viewer_id", follower}});
  // State 3 is reported once the two follow each other.
  EXPECT_EQ(followed.data["friend_data"]["state"], 3);
  EXPECT_EQ(followed.data["own_follow_num"], std::ssize(account.followed));
  EXPECT_EQ(ask("friend_unfollow", DynObject{{"friend_viewer_id", follower}}).code, kSuccess);
  // Undoing a follow twice is refused. Unfollowing also leaves the other direction alone, which is
  // why follower_remove below still finds the follower.
  EXPECT_EQ(ask("friend_unfollow", DynObject{{"friend_viewer_id", follower}}).code,
            kOwnerNotFollowed);
  EXPECT_EQ(ask("follower_remove", DynObject{{"friend_viewer_id", follower}}).code, kSuccess);
  EXPECT_EQ(ask("follower_remove", DynObject{{"friend_viewer_id", follower}}).code, kNotAFollower);
  const DynValue lists = ask("follow_list").data;
  EXPECT_EQ(lists["follower_num"], std::ssize(account.social.followers));
  EXPECT_EQ(lists["user_info_summary_list"].size(), account.followed.size());
  EXPECT_EQ(ledger.count(Deed::TrainerUnfollowed) + ledger.count(Deed::FollowerRemoved), 2);
}

TEST_F(SocialRules, TheProfileShowsOnlyWhatTheAccountHolds) {
  // Binds by reference, so setting trainee.rarity below changes the account itself.
  auto& [card_id, trainee] = *account.trainees.begin();
  const int chara = chara_of_card(card_id);
  EXPECT_EQ(ask("profile_leader_set", DynObject{{"chara_id", chara}, {"dress_id", 101}}).code,
            kSuccess);
  trainee.rarity = 1;
  // The same character was accepted with dress 101. With rarity lowered to 1, the dress named by
  // the card id is refused.
  EXPECT_EQ(ask("profile_leader_set", DynObject{{"chara_id", chara}, {"dress_id", card_id}}).code,
            kIllegalRequest);
  // Needs a veteran with use_type 1 in the starting account. Such a veteran is in the list but
  // cannot be shown as partner.
  const Veteran& borrowed = *std::ranges::find(account.veterans, 1, &Veteran::use_type);
  EXPECT_EQ(ask("profile_partner_set", DynObject{{"trained_chara_id", borrowed.id}}).code,
            kIllegalRequest);
  EXPECT_EQ(ask("profile_support_card_set", DynObject{{"support_card_id", 1}}).code,
            kIllegalRequest);
  ASSERT_EQ(ask("profile_comment_set", DynObject{{"comment", "Oats first."}}).code, kSuccess);
  const DynValue user = ask("load").data["user_info"];
  EXPECT_EQ(user["leader_chara_id"], chara);
  EXPECT_EQ(user["comment"], "Oats first.");
  // The leader and the comment were set; the three refused requests leave no entry.
  EXPECT_EQ(ledger.count(Deed::ProfileSet), 2);
}

TEST_F(SocialRules, ACardGrowsOnlyOnWhatTheAccountHolds) {
  const int card_id = account.supports.begin()->first;
  // Gives the card a known start, whatever the account was dealt: no limit break, no experience
  // and one spare copy.
  account.supports[card_id] = 0;
  account.social.cards[card_id] = {.exp = 0, .stock = 1};
  // Support points are read at the moment of the call and are therefore right. The money held is a
  // parameter, so a test can state a wrong amount. Money used is twice the points: 10 points cost
  // 20.
  const auto level_up = [&](int points, int money_held) {
    return ask("card_level_up", DynObject{{"support_card_id", card_id},
                                          {"use_global_exp", points},
                                          {"current_global_exp", account.items[kSupportPoints]},
                                          {"use_money", 2 * points},
                                          {"current_money", money_held}});
  };
  EXPECT_EQ(level_up(10, 5).code, kStaleBalance);
  const Reply raised = level_up(10, account.items[kMoney]);
  EXPECT_EQ(raised.data["support_card_data"]["exp"], 10);
  EXPECT_EQ(account.items[kSupportPoints], 3000 - 10);
  EXPECT_EQ(account.items[kMoney], 1'000'000 - 20);

  const auto limit_break = [&](int copies) {
    return ask("card_limit_break",
               DynObject{{"support_card_id", card_id}, {"material_support_card_num", copies}});
  };
  // One copy is in stock, so asking for two is refused and the copy remains for the next request.
  EXPECT_EQ(limit_break(2).code, kNoStockLeft);
  const Reply broken = limit_break(1);
  EXPECT_EQ(broken.data["support_card_data"]["limit_break_count"], 1);
  // Breaking the limit keeps the experience gained before.
  EXPECT_EQ(broken.data["support_card_data"]["exp"], 10);

  const SupportCard& card = game.world().supports.at(card_id);
  const int cap = support_exp_at(card.rarity, card.level_cap(1));
  // Places the card 5 points below the cap for one limit break. Six points are refused outright
  // instead of being cut to fit, and five land exactly on the cap.
  account.social.cards[card_id].exp = cap - 5;
  EXPECT_EQ(level_up(6, account.items[kMoney]).code, kCardLevelCapped);
  EXPECT_EQ(level_up(5, account.items[kMoney]).data["support_card_data"]["exp"], cap);
  EXPECT_EQ(ledger.count(Deed::CardLimitBroken), 1);
  // Levelling added 10 and then 5 points, which makes 15.
  EXPECT_EQ(ledger.total(Deed::CardLevelledUp), 15);
}

TEST_F(SocialRules, VouchersAndSalesStateTheHeldCount) {
  const DynValue list = ask("voucher_list").data;
  const int exchange =
      list["exchange_info_array"].items().at(0)["exchange_id"].as_int().value_or(0);
  const auto exchange_with = [&](int held) {
    return ask("voucher_exchange", DynObject{{"exchange_id", exchange},
                                             {"count", 1},
                                             {"current_num", held},
                                             {"get_list_time", "2026/12/29 03:00:00"}});
  };
  EXPECT_EQ(exchange_with(5).code, kStaleBalance);
  // The account starts with 2 vouchers and the exchange takes one. The 5 stated just before was
  // refused as stale.
  EXPECT_EQ(exchange_with(2).data["use_item_info"]["number"], 1);
  account.social.vouchers_disabled = {exchange};
  // The stated count of 1 is correct here, so the refusal comes from the exchange being disabled.
  EXPECT_EQ(exchange_with(1).code, kIllegalRequest);
  EXPECT_EQ(ledger.count(Deed::VoucherExchanged), 1);

  // States the true held count, so the refusals below are due to the item or the amount asked for.
  const auto sell = [&](int item, int count) {
    return ask(
        "item_sell",
        DynObject{{"item_id", item}, {"count", count}, {"client_own_num", account.items[item]}});
  };
  EXPECT_EQ(sell(kAlarmClock, 1).code, kIllegalRequest);
  EXPECT_EQ(sell(kLargeDrink, 11).code, kIllegalRequest);
  ASSERT_EQ(sell(kLargeDrink, 4).code, kSuccess);
  EXPECT_EQ(account.items[kMoney], 1'000'000 + 4 * sell_price_of(kLargeDrink));
  EXPECT_EQ(ledger.total(Deed::ItemSold), 4);
}

TEST_F(SocialRules, TheTeamChangesUnlessABattleIsHeld) {
  // These pointers lead into account.veterans and are used before the first request goes out; the
  // requests work with copied ids.
  std::vector<const Veteran*> own;
  std::set<int> characters;
  for (const Veteran& veteran : account.veterans) {
    // The character is recorded only after use_type has been checked, so a veteran of another use
    // does not block the account's own one of the same character.
    if (veteran.use_type == 0 && characters.insert(chara_of_card(veteran.card_id)).second) {
      own.push_back(&veteran);
    }
  }
  ASSERT_GE(own.size(), 5U);
  // Slot i becomes distance type i + 1, and a runner id of 0 leaves that slot empty.
  const auto team_of = [&](std::vector<int> runners) {
    DynArray slots;
    for (size_t type = 0; type < runners.size(); ++type) {
      slots.push_back(DynObject{{"distance_type", static_cast<i64>(type) + 1},
                                {"trained_chara_id", runners[type]}});
    }
    return DynObject{{"team_data_array", slots}, {"team_evaluation_point", 90'000}};
  };
  std::vector<int> runners;
  for (size_t type = 0; type < 5; ++type) runners.push_back(own[type]->id);
  std::vector<int> twice = runners;
  twice[1] = twice[0];
  EXPECT_EQ(ask("team_trials_team_set", team_of(twice)).code, kIllegalRequest);
  std::vector<int> gap = runners;
  gap[4] = 0;
  const Reply set = ask("team_trials_team_set", team_of(gap));
  EXPECT_EQ(set.data["after_rank"], 3);
  EXPECT_EQ(ask("team_trials_index").data["team_stadium_user"]["team_class"], 3);

  // With a battle decided, swapping two runners or emptying a slot is refused, but filling the
  // empty fifth slot is still allowed.
  account.chores.battle_phase = static_cast<int>(BattlePhase::Decided);
  std::vector<int> swapped = gap;
  std::swap(swapped[0], swapped[1]);
  EXPECT_EQ(ask("team_trials_team_set", team_of(swapped)).code, kWrongState);
  EXPECT_EQ(ask("team_trials_team_set", team_of(runners)).code, kSuccess);
  EXPECT_EQ(ask("team_trials_team_set", team_of(gap)).code, kWrongState);
  // The two changes are the team with the gap and the one that filled it.
  EXPECT_EQ(ledger.count(Deed::TeamChanged), 2);
}

}  // namespace
}  // namespace velmor::practice
