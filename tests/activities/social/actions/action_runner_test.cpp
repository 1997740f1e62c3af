/*
 * Tests how a visit works through the queue of social actions when arguments are bad, the game is
 * busy, an action was cancelled or the user stops. Each test fills the saved queue, sets faults on
 * chosen requests and runs visit(), then compares the messages, the queue left behind and the
 * requests sent. The queue is the state that counts between visits: what stays in it is tried
 * again, what leaves it is settled.
 */
#include <gmock/gmock.h>

#include "activities/social/actions/social_practice.h"
#include "core/value/value.h"
#include "practice/social/social_calls.h"
#include "practice/world/world.h"

namespace velmor::activities {
namespace {

using practice::Deed;
using testing::ElementsAre;

constexpr i64 kMember = 410'000'000'002;
constexpr std::string_view kKept =
    "the game was busy (208) - kept for one more try on the next visit, after re-reading";
constexpr std::string_view kDropped =
    "the game was busy (208) - it may have gone through; not re-sent, so nothing is spent twice. "
    "The next visit shows whether it did";

DynValue action(std::string_view id, std::string_view kind, DynValue args) {
  return DynObject{{"id", id}, {"kind", kind}, {"args", std::move(args)}};
}

class ActionRunner : public SocialPractice {
 protected:
  void SetUp() override {
    // Membership 3 lets the account remove members, and the second account joins so that there is
    // someone to remove.
    scene(DynObject{{"club_id", practice::kFirstClubId}, {"membership", 3}});
    ASSERT_EQ(
        game.call(kMember, "club_join", DynObject{{"circle_id", practice::kFirstClubId}}).code,
        practice::kSuccess);
  }
  DynValue kick() const { return DynObject{{"viewer_id", kMember}, {"name", "Ann"}}; }
};

TEST_F(ActionRunner, ArgumentsThatAreNoObjectNeverReachTheGame) {
  // An unknown kind is reported before its arguments are looked at, as "xyz" with 5 shows. Text is
  // walked like a sequence: the first element of "ab" is one character long where a pair is
  // needed.
  queue({action("a", "club_kick", 5), action("b", "xyz", 5),
         action("c", "club_kick", DynArray{DynArray{"a", 1}}), action("d", "club_kick", "ab"),
         action("e", "nothing", DynObject{})});
  visit();
  EXPECT_THAT(messages(),
              ElementsAre("'int' object is not iterable", "not an action this version knows",
                          "cannot convert dictionary update sequence element #0 to a sequence",
                          "dictionary update sequence element #0 has length 1; 2 is required",
                          "not an action this version knows"));
  EXPECT_TRUE(api.sent("club_member_remove").empty());
  // Refused actions leave the queue, since they would fail the same way on each visit.
  EXPECT_EQ(state()["social_queue"], DynArray{});
}

TEST_F(ActionRunner, ABusyGameKeepsOnlyWhatCannotSpendTwiceAndOnlyOnce) {
  const int request = open_request(kMember, practice::kSpeedNotes);
  // The donation needs items in stock, otherwise it would fail for another reason than the fault.
  game.account().items[practice::kSpeedNotes] = 5;
  api.load();
  // The runner cannot tell from a busy answer whether the request took effect. Removing a member
  // twice costs nothing, so the kick is kept; a second donation could spend items again, so the
  // gift is dropped.
  api.fault("club_member_remove", Fault::BusyUnsent);
  api.fault("club_donate", Fault::BusyApplied);
  queue({action("kick", "club_kick", kick()),
         action("gift", "club_donate", DynObject{{"request_id", request}, {"num", 1}})});
  visit();
  EXPECT_THAT(messages(), ElementsAre(kKept, kDropped));
  const DynValue saved = state();
  ASSERT_EQ(saved["social_queue"].size(), 1u);
  // The mark is saved with the action, so the next visit knows that its one retry is used up.
  EXPECT_EQ(saved["social_queue"][0]["busy_retry"], 1);

  api.fault("club_member_remove", Fault::BusyApplied);
  visit();
  EXPECT_EQ(messages().back(), kDropped);
  EXPECT_EQ(state()["social_queue"], DynArray{});
  // One donation in the ledger and one request sent show that the second visit did not repeat the
  // gift.
  EXPECT_EQ(game.ledger().count(Deed::ItemDonated), 1);
  EXPECT_EQ(api.sent("club_donate").size(), 1u);
}

TEST_F(ActionRunner, ACancelledActionIsSkippedAndAStopEndsTheVisit) {
  const DynValue edit = action("edit", "club_edit", DynObject{});
  // The saved queue holds the edit alone, while the visit is handed both actions. The kick is
  // skipped without a message, and the edit fails on its missing club_name.
  queue({edit});
  // The kick was cancelled from the dashboard after the visit took the queue.
  visit(DynArray{action("kick", "club_kick", kick()), edit});
  EXPECT_THAT(messages(), ElementsAre("'club_name'"));
  EXPECT_TRUE(api.sent("club_member_remove").empty());

  queue({action("kick", "club_kick", kick()), edit});
  plan.team_auto = true;
  int asked = 0;
  // The first question gets false and later ones true, so the kick still runs and the stop takes
  // hold before the edit. Both remain queued, the kick for its retry and the edit untouched.
  stop = [&] { return asked++ > 0; };
  api.fault("club_member_remove", Fault::BusyUnsent);
  visit();
  EXPECT_EQ(messages().back(), kKept);
  EXPECT_EQ(state()["social_queue"].size(), 2u);
  EXPECT_TRUE(api.sent("team_trials_index").empty());

  // A stop inside the request's pacing wait sent nothing: the action stays as it was.
  stop = [] { return false; };
  // The stop function now says no, so the visit can end only because the request itself reports
  // being stopped. It adds no message and leaves the queue as it was.
  api.fault("club_member_remove", Fault::Stopped);
  const size_t results = messages().size();
  visit(DynArray{action("kick", "club_kick", kick())});
  EXPECT_EQ(messages().size(), results);
  EXPECT_EQ(state()["social_queue"].size(), 2u);
  EXPECT_TRUE(api.sent("team_trials_index").empty());
}

}  // namespace
}  // namespace velmor::activities
