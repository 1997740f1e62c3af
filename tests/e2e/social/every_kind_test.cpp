// One queue of the kinds that the practice founder can carry out, run by a visit of the real
// program: each leaves a result, the ledger shows the changes those results claim, and the game
// refuses nothing.
#include <set>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/social/queued_actions.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Prepares the practice game through control calls, writes actions straight into the account's
// saved social queue, has the program visit the account and then compares three things: the
// emptied queue, the social log and the game's own list of deeds. The order matters, because the
// queue has to be on disk before the visit starts and the saved state is read only after the visit
// has ended. Actions that name a follower, a club member or an item request need ids that only the
// game knows. Those tests therefore run an earlier visit that brings the ids into the saved state,
// and build the real queue from it.
constexpr i64 kOpenClub = 7001;
constexpr int kSmallDrink = 11;
constexpr int kRequested = 80;
constexpr int kTraineeVoucher = 170;
constexpr int kFirstExchange = 9101;
constexpr i64 kCard = 30001;

class EveryKind : public PracticeTest {
 protected:
  // Asks for the active account rather than the first one listed, and asks again for each visit.
  std::string own_slug() const {
    const DynValue listing = velmor.get("/api/accounts").json;
    return listing["active_slug"].text();
  }
  void visit() const {
    // ASSERT_EQ returns from the function it stands in, which is why this helper has to return
    // void.
    ASSERT_EQ(velmor.post("/api/accounts/visit", {{"slug", own_slug()}}).json["success"], true);
    // The post is answered while the visit may still be running, so the status is polled until no
    // operation runs, for up to 120 seconds. Reading the saved state earlier could show a
    // half-finished queue.
    ASSERT_TRUE(eventually(
        [&] { return !velmor.get("/api/accounts/status").json["op"]["running"].truthy(); }, 120));
  }
  // Builds an entry in the form that the saved queue holds, with an id made from the kind, such as
  // "club_join-1". Two actions of one kind in the same queue would therefore share an id.
  static DynValue action(std::string_view kind, DynObject args = {}) {
    return DynObject{
        {"id", fmt::format("{}-1", kind)}, {"kind", kind}, {"args", std::move(args)}, {"at", 1.0}};
  }
  // A trainer whom the account follows only, and one who only follows it.
  std::pair<i64, i64> follows() const {
    // The lists come from the saved state, so a visit that ran friend_refresh has to come first.
    const DynValue lists = velmor.account_state()["follow_list"];
    i64 following = 0;
    i64 follower = 0;
    // The loop runs to the end, so the last trainer who does not follow back is the one taken.
    // Mutual ones are passed over, because unfollowing such a trainer would change a relation of
    // the other kind.
    for (const DynValue& entry : lists["following"].items()) {
      if (!entry["mutual"].truthy()) following = py_int(entry["viewer_id"]);
    }
    for (const DynValue& entry : lists["followers"].items()) {
      if (!entry["mutual"].truthy()) follower = py_int(entry["viewer_id"]);
    }
    // Zero stands for "nobody found", and the callers check for it before they put an id into an
    // action.
    return {following, follower};
  }
};

TEST_F(EveryKind, AQueueOfEachKindRunsAndTheLedgerShowsWhatItsResultsSay) {
  ASSERT_TRUE(start_signed_in());
  // The stock covers what the queue uses up: two of the five small drinks, the one voucher, and
  // the one spare copy of the card for its limit break.
  game.control("account", DynObject{{"items", DynObject{{std::to_string(kSmallDrink), 5},
                                                        {std::to_string(kTraineeVoucher), 1},
                                                        {"110", 5000},
                                                        {"59", 100000}}},
                                    {"card_stock", DynObject{{std::to_string(kCard), 1}}},
                                    {"card_exp", DynObject{{std::to_string(kCard), 0}}}});
  // This first visit only reads the follow lists, which supply the two ids used below.
  social_queue_write(velmor, {action("friend_refresh")});
  visit();
  const auto [following, follower] = follows();
  ASSERT_NE(following, 0);
  ASSERT_NE(follower, 0);

  // The club is joined ahead of the item request, which needs a club to ask. The unfollow goes to
  // a trainer whom the account follows and the follow to one whom it does not yet follow, so both
  // change something in the game.
  const DynArray queue{
      action("club_join", {{"circle_id", kOpenClub}}),
      action("club_refresh"),
      action("club_request_item", {{"item_id", kRequested}}),
      action("friend_unfollow", {{"viewer_id", following}}),
      action("friend_follow", {{"viewer_id", follower}}),
      action("profile_set", {{"field", "bio"}, {"comment", "Practice makes perfect"}}),
      action("profile_refresh"),
      action("item_sell", {{"item_id", kSmallDrink}, {"count", 2}}),
      action("inventory_refresh"),
      action("card_limit_break", {{"support_card_id", kCard}}),
      action("card_level", {{"support_card_id", kCard}}),
      action("team_autoselect"),
      action("deck_auto", {{"deck_id", 2}}),
      action("voucher_redeem", {{"exchange_id", kFirstExchange}})};
  social_queue_write(velmor, queue);
  visit();

  const DynValue state = velmor.account_state();
  EXPECT_EQ(state["social_queue"], DynArray{}) << json_dumps(state["social_queue"]);
  // Messages are grouped by kind in log order. The ElementsAre checks at the end therefore also
  // prove that the kind left exactly one result.
  std::map<std::string, std::vector<std::string>> results;
  for (const DynValue& entry : state["social_log"].items()) {
    results[py_str(entry["kind"])].push_back(py_str(entry["message"]));
  }
  for (const DynValue& queued : queue) {
    // The lookup uses contains, since operator[] would add the missing kind to the map and hide
    // its absence.
    EXPECT_TRUE(results.contains(py_str(queued["kind"])))
        << "no result of " << py_str(queued["kind"]);
  }
  EXPECT_TRUE(game.deeds("refused").empty()) << json_dumps(game.deeds("refused"));
  EXPECT_EQ(game.deeds("club_joined").size(), 1u);
  EXPECT_EQ(game.deeds("item_requested").size(), 1u);
  EXPECT_EQ(game.deeds("trainer_unfollowed").size(), 1u);
  EXPECT_EQ(game.deeds("trainer_followed").size(), 1u);
  EXPECT_EQ(game.deeds("item_sold").size(), 1u);
  EXPECT_EQ(game.deeds("card_limit_broken").size(), 1u);
  EXPECT_EQ(game.deeds("card_levelled_up").size(), 1u);
  EXPECT_EQ(game.deeds("voucher_exchanged").size(), 1u);
  // Only a lower bound, because profile_refresh can set profile fields too, besides the bio that
  // profile_set changes.
  EXPECT_GE(game.deeds("profile_set").size(), 1u);
  EXPECT_EQ(state["club"]["in_club"], true);
  EXPECT_EQ(state["circle"]["id"], kOpenClub);
  EXPECT_THAT(results["item_sell"], testing::ElementsAre(testing::StartsWith("sold 2 x ")));
  EXPECT_THAT(results["club_join"], testing::ElementsAre("joined club 7001"));
}

// The kinds that need the club's leader, and the remaining follow, card and deck kinds.
TEST_F(EveryKind, ALeadersQueueRunsEachKindWithoutARefusal) {
  ASSERT_TRUE(start_signed_in());
  // The account's own id is needed to leave it out when members are picked from the club's list.
  const i64 own = py_int(velmor.get("/api/session").json["account"]["viewer_id"]);
  game.control("account", DynObject{{"club_id", kOpenClub},
                                    {"membership", 3},
                                    {"card_stock", DynObject{{std::to_string(kCard), 1}}},
                                    {"items", DynObject{{"110", 5000}, {"59", 100000}}}});
  // Fills the saved member list and follow lists, from which the ids for the second queue are
  // taken.
  social_queue_write(velmor, {action("club_refresh"), action("friend_refresh")});
  visit();
  const DynValue club = velmor.account_state()["club"];
  std::vector<i64> members;
  for (const DynValue& member : club["members"].items()) {
    // Officers are left out, so that the promotion below has a plain member to raise.
    if (py_int(member["viewer_id"]) != own && member["role"] == "member") {
      members.push_back(py_int(member["viewer_id"]));
    }
  }
  // Two different members are needed: the first is promoted, demoted and made leader, while the
  // second is removed from the club and could not take those roles afterwards.
  ASSERT_GE(members.size(), 2u) << json_dumps(club);
  const auto [following, follower] = follows();
  ASSERT_NE(follower, 0);
  // A trainer in no club who takes invitations.
  constexpr i64 kFreeTrainer = 410000000009;
  game.control("account", DynObject{{"viewer_id", kFreeTrainer}, {"enable_circle_scout", true}});

  // Steps that undo each other stand in pairs, the invitation before its withdrawal and the
  // promotion before the demotion. Handing over the leadership is the last club action, since the
  // account loses the leader's rights with it. card_upgrade_all can be tested here because the
  // queue is written to disk; the queue route answers it as an unknown action.
  const DynArray queue{
      action("club_edit",
             {{"club_name", "Velmor"}, {"intro", "hi"}, {"join_style", 1}, {"policy", 2}}),
      action("club_invite", {{"viewer_id", kFreeTrainer}}),
      action("club_cancel_invite", {{"viewer_id", kFreeTrainer}}),
      action("club_promote", {{"viewer_id", members[0]}}),
      action("club_demote", {{"viewer_id", members[0]}}),
      action("club_kick", {{"viewer_id", members[1]}}),
      action("club_make_leader", {{"viewer_id", members[0]}}),
      action("friend_remove_follower", {{"viewer_id", follower}}),
      action("friend_cleanup", {{"mode", "following"},
                                {"days", 0},
                                {"skip_mutual", true},
                                {"only_not_following_back", false},
                                {"limit", 1},
                                {"keep", DynArray{}}}),
      action("card_upgrade", {{"support_card_id", kCard}}),
      action("card_upgrade_all"),
      action("deck_save",
             {{"deck_id", 0}, {"cards", DynArray{30001, 30002, 30003, 30004, 30005}}})};
  social_queue_write(velmor, queue);
  visit();

  const DynValue state = velmor.account_state();
  EXPECT_EQ(state["social_queue"], DynArray{}) << json_dumps(state["social_queue"]);
  std::set<std::string> kinds;
  for (const DynValue& entry : state["social_log"].items()) kinds.insert(py_str(entry["kind"]));
  for (const DynValue& queued : queue) {
    EXPECT_TRUE(kinds.contains(py_str(queued["kind"]))) << py_str(queued["kind"]);
  }
  EXPECT_TRUE(game.deeds("refused").empty())
      << json_dumps(game.deeds("refused")) << json_dumps(state["social_log"]);
  EXPECT_EQ(game.deeds("club_edited").size(), 1u);
  EXPECT_EQ(game.deeds("club_invited").size(), 1u);
  EXPECT_EQ(game.deeds("club_invite_withdrawn").size(), 1u);
  EXPECT_EQ(game.deeds("club_member_removed").size(), 1u);
  // One each for the promotion, the demotion and the change of leader.
  EXPECT_EQ(game.deeds("club_role_set").size(), 3u);
  EXPECT_EQ(game.deeds("follower_removed").size(), 1u);
  EXPECT_EQ(state["circle"]["role"], "officer") << "the leadership was handed over";
}

// The kinds of an account in no club: found one; or accept an invitation and give to a member's
// item request.
TEST_F(EveryKind, AnAccountInNoClubFoundsOneOrJoinsByInvitationAndGives) {
  ASSERT_TRUE(start_signed_in());
  constexpr i64 kInviteOnlyClub = 7003;
  constexpr i64 kOtherAccount = 410000000009;
  constexpr int kGift = 1;
  // The other account asks for its item before the visit below, so the club as read on joining
  // already shows the request.
  game.control("account", DynObject{{"viewer_id", kOtherAccount},
                                    {"club_id", kInviteOnlyClub},
                                    {"item_request", kGift}});
  game.control("account", DynObject{{"club_invites", DynArray{kInviteOnlyClub}},
                                    {"items", DynObject{{std::to_string(kGift), 5}}}});
  // Accepting and giving take separate visits, because the request's id is known only once the
  // account is in the club and has read it.
  social_queue_write(velmor, {action("club_accept_invite", {{"circle_id", kInviteOnlyClub}})});
  visit();
  const DynValue club = velmor.account_state()["club"];
  ASSERT_EQ(club["in_club"], true) << json_dumps(club);
  i64 request_id = 0;
  for (const DynValue& request : club["requests"].items()) {
    // Matched by the asker, since other members may have requests open as well.
    if (py_int(request["viewer_id"]) == kOtherAccount) request_id = py_int(request["request_id"]);
  }
  ASSERT_NE(request_id, 0) << json_dumps(club["requests"]);
  social_queue_write(velmor, {action("club_donate", {{"request_id", request_id}, {"num", 1}})});
  visit();
  EXPECT_EQ(game.deeds("club_joined").size(), 1u);
  EXPECT_EQ(game.deeds("item_donated").size(), 1u)
      << json_dumps(velmor.account_state()["social_log"]);

  // Moved out of the club by the game, the account founds its own.
  game.control("account", DynObject{{"club_id", 0}});
  social_queue_write(
      velmor, {action("club_create",
                      {{"club_name", "Velmor"}, {"intro", ""}, {"join_style", 1}, {"policy", 1}})});
  visit();
  EXPECT_EQ(game.deeds("club_founded").size(), 1u)
      << json_dumps(velmor.account_state()["social_log"]);
  EXPECT_EQ(velmor.account_state()["circle"]["role"], "leader");
  // Three visits with one action each: the accepted invitation, the gift and the founding.
  EXPECT_EQ(velmor.account_state()["social_log"].size(), 3u);
  EXPECT_TRUE(game.deeds("refused").empty()) << json_dumps(game.deeds("refused"));
}

}  // namespace
}  // namespace velmor::e2e
