/*
 * Runs club actions against the practice game and checks the message each one leaves. scene() puts
 * the account into a club with a given role, run() queues a batch and makes one visit, and
 * messages() gathers the texts of all visits so far. Actions of a batch run in order and build on
 * each other, such as founding a club and then editing it. Refusals for a missing role are given
 * before a request goes out, which the tests check through the list of sent requests.
 */
#include <gmock/gmock.h>

#include "activities/social/actions/social_practice.h"
#include "core/value/value.h"
#include "practice/social/social_calls.h"

namespace velmor::activities {
namespace {

using practice::Deed;
using testing::ElementsAre;

constexpr i64 kSecond = 410'000'000'002;
constexpr int kOpenClub = practice::kFirstClubId;
constexpr int kApprovalClub = practice::kFirstClubId + 1;

DynValue action(std::string_view kind, DynValue args) {
  // The kind doubles as the id, so two actions of one kind in a batch share an id.
  return DynObject{{"id", kind}, {"kind", kind}, {"args", std::move(args)}};
}

class ClubActions : public SocialPractice {
 protected:
  i64 lender(size_t number) const { return game.lenders().at(number).viewer_id; }
  void run(DynArray actions) {
    queue(std::move(actions));
    visit();
  }
};

TEST_F(ClubActions, AnAccountInNoClubJoinsFoundsAndEditsItsClub) {
  // Without a club, each action has its own answer: the edit is refused, the join becomes a
  // request because this club approves its members, and the refresh counts invites.
  run({action("club_edit", DynObject{{"club_name", "x"}, {"join_style", 1}, {"policy", 1}}),
       action("club_join", DynObject{{"circle_id", kApprovalClub}}),
       action("club_refresh", DynObject{})});
  EXPECT_THAT(messages(), ElementsAre("only the club's leader account can edit the club",
                                      "asked to join club 7002 - its leader has to approve it",
                                      "not in a club - 0 invite(s) waiting"));
  // The lender who leads the approval club lets the account in an hour later.
  clock.advance(3600);
  run({action("club_create", DynObject{{"club_name", "Oats"}, {"join_style", 1}, {"policy", 3}})});
  EXPECT_EQ(messages().back(), "this account is already in a club");
  // The approval has made the account a member, so it has to be taken out of the club before it
  // can found one.
  scene(DynObject{{"club_id", 0}});
  // The edit in the same visit works only if the runner already knows the account leads the club
  // it has just founded.
  run({action("club_create", DynObject{{"club_name", "Oats"}, {"join_style", 1}, {"policy", 3}}),
       action("club_edit",
              DynObject{{"club_name", "Night Oats"}, {"join_style", 2}, {"policy", 12}})});
  const std::vector<std::string> texts = messages();
  // The game assigns the club's number, so the pattern accepts any digits. Messages add up over
  // the runs, hence the count from the end.
  EXPECT_THAT(texts[texts.size() - 2], testing::MatchesRegex("founded club Oats \\([0-9]+\\)"));
  EXPECT_EQ(texts.back(), "club updated: Night Oats, approval, Daily login");
  // The create that was refused earlier must not appear in the ledger.
  EXPECT_EQ(game.ledger().count(Deed::ClubFounded), 1u);
}

TEST_F(ClubActions, RolesDecideWhoInvitesRemovesAndHandsOver) {
  scene(DynObject{{"club_id", kOpenClub}, {"membership", 3}});
  ASSERT_EQ(game.call(kSecond, "club_join", DynObject{{"circle_id", kOpenClub}}).code,
            practice::kSuccess);
  // The state starts empty, so the club_kicked_at found later can only come from the removal.
  states.account_state_write("second", DynObject{});
  accounts = {DynObject{{"slug", "second"}, {"backend_config", DynObject{{"viewer_id", kSecond}}}}};
  // The order matters: the demotion needs the promotion before it, the withdrawal needs the
  // invite, and Ann is removed only after her role has been changed both ways.
  run({action("club_kick", DynObject{{"viewer_id", practice::kPracticeViewerId}}),
       action("club_promote", DynObject{{"viewer_id", kSecond}, {"name", "Ann"}}),
       action("club_demote", DynObject{{"viewer_id", kSecond}, {"name", "Ann"}}),
       action("club_invite", DynObject{{"viewer_id", lender(20)}}),
       action("club_cancel_invite", DynObject{{"viewer_id", lender(20)}}),
       action("club_kick", DynObject{{"viewer_id", kSecond}, {"name", "Ann"}}),
       action("club_promote", DynObject{{"viewer_id", 0}})});
  const std::vector<std::string> texts = messages();
  EXPECT_EQ(texts[0], "an account cannot remove itself");
  EXPECT_EQ(texts[1], "Ann is now an officer");
  EXPECT_EQ(texts[2], "Ann is no longer an officer");
  EXPECT_THAT(texts[3], testing::StartsWith("invited "));
  EXPECT_THAT(texts[4], testing::StartsWith("withdrew the invite to "));
  EXPECT_EQ(texts[5], "removed Ann from the club");
  // Seven actions give six messages: the promotion for viewer 0 adds none.
  EXPECT_EQ(texts.size(), 6u);
  // The removed member is another of the user's own accounts, so the time of the removal is
  // written to that account's state.
  EXPECT_TRUE(states.account_state_read("second")["club_kicked_at"].is_float());
  // An empty list means the game accepted every request it got; the attempt to remove itself was
  // turned down before sending.
  EXPECT_THAT(game.ledger().refusals(), testing::IsEmpty());
}

TEST_F(ClubActions, AMemberIsRefusedWhatItsRoleDoesNotAllow) {
  // Membership 1 is a plain member. Reading the club is the one action here that this role may do.
  scene(DynObject{{"club_id", kOpenClub}, {"membership", 1}});
  run({action("club_invite", DynObject{{"viewer_id", kSecond}}),
       action("club_kick", DynObject{{"viewer_id", kSecond}}),
       action("club_demote", DynObject{{"viewer_id", kSecond}}),
       action("club_requests_check", DynObject{}), action("club_refresh", DynObject{})});
  EXPECT_THAT(messages(),
              ElementsAre("only the club's leader or an officer can invite",
                          "only the club's leader account removes members",
                          "only the club's leader can do this",
                          "only the club's leader or an officer can see and answer join requests",
                          "club read"));
  EXPECT_TRUE(api.sent("club_invite").empty());
}

TEST_F(ClubActions, JoinRequestsAreCountedButNeverAnsweredFromHere) {
  // Join style 2 asks for approval, so the second account's join stays a waiting request.
  run({action("club_create", DynObject{{"club_name", "Oats"}, {"join_style", 2}, {"policy", 1}})});
  // The number of the new club is not known in advance and is asked from the game.
  const i64 club = py_int(game.call(practice::kPracticeViewerId, "club_own", DynObject{})
                              .data["circle_info"]["circle_id"]);
  ASSERT_EQ(game.call(kSecond, "club_join", DynObject{{"circle_id", club}}).code,
            practice::kSuccess);
  run({action("club_requests_check", DynObject{}),
       action("club_request_accept", DynObject{{"viewer_id", kSecond}}),
       action("club_request_deny", DynObject{{"viewer_id", 5}, {"name", "Hana"}})});
  const std::vector<std::string> texts = messages();
  // The first text belongs to the founding, so the three answers begin at index 1.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1], "1 join request waiting");
  EXPECT_THAT(texts[2], testing::StartsWith("not sent - answering join requests from here needs"));
  EXPECT_EQ(texts[3], "Hana no longer asks to join (withdrawn, or already answered in the game)");
  // The three actions share one reading of the club; a reading for each would show three requests.
  EXPECT_EQ(api.sent("club_detail").size(), 1u);
}

}  // namespace
}  // namespace velmor::activities
