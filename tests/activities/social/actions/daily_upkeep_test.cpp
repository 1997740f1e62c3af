/*
 * Runs visits with nothing in the action queue, so that only the daily upkeep acts: gifts to club
 * requests, the founder's own item request and the Team Trials team. SetUp puts the founder and
 * five members into one club, stocks the item to give and switches the chores on through plan. The
 * tests move the manual clock between visits and check two sides: the game's ledger, which shows
 * what really happened, and the saved state, which carries tried requests, schedules and pauses to
 * the next visit.
 */
#include <gmock/gmock.h>

#include <set>

#include "activities/social/actions/social_practice.h"
#include "core/value/value.h"
#include "practice/social/social_calls.h"
#include "practice/world/world.h"

namespace velmor::activities {
namespace {

using practice::Deed;

constexpr i64 kMembers[] = {410'000'000'002, 410'000'000'003, 410'000'000'004, 410'000'000'005,
                            410'000'000'009};

class DailyUpkeep : public SocialPractice {
 protected:
  void SetUp() override {
    for (const i64 viewer_id : {practice::kPracticeViewerId, std::begin(kMembers)[0]}) {
      join(viewer_id);
    }
    // kMembers[0] already joined in the loop above, so it is skipped here and no viewer joins
    // twice.
    for (const i64 viewer_id : kMembers) {
      if (viewer_id != kMembers[0]) join(viewer_id);
    }
    game.account().items[practice::kSpeedNotes] = 30;
    api.load();
    plan = {.request_item = practice::kStaminaNotes, .auto_donate = true, .team_auto = true};
  }
  void join(i64 viewer_id) {
    // A failed assertion returns from join() only; SetUp goes on with the next viewer.
    ASSERT_EQ(
        game.call(viewer_id, "club_join", DynObject{{"circle_id", practice::kFirstClubId}}).code,
        practice::kSuccess);
  }
  void requests_open() {
    for (const i64 viewer_id : kMembers) open_request(viewer_id, practice::kSpeedNotes);
  }
  i64 requested() {
    i64 mine = 0;
    // The ledger also holds the requests that the members open, so only the founder's entries
    // count; each comparison adds 0 or 1.
    for (const auto& entry : game.ledger().of(Deed::ItemRequested)) {
      mine += entry.viewer_id == practice::kPracticeViewerId;
    }
    return mine;
  }
};

TEST_F(DailyUpkeep, GiftsStayWithinTheLimitsAndOneItemStaysRequested) {
  requests_open();
  visit();
  EXPECT_EQ(requested(), 1);
  EXPECT_EQ(game.ledger().total(Deed::ItemDonated), 10);  // five requests, two items each
  EXPECT_EQ(game.ledger().count(Deed::ItemDonated), 5);
  EXPECT_THAT(messages(), testing::Contains("donated to 5 request(s) (5/10 today)"));

  // The same game day: every request was tried, and the item request is open.
  visit();
  EXPECT_EQ(game.ledger().count(Deed::ItemDonated), 5);
  EXPECT_EQ(requested(), 1);

  // Once the request has ended, the next one waits the drawn delay from its end.
  clock.advance(static_cast<double>(practice::kItemRequestSeconds) + 1);
  // This visit only draws the schedule for the next request; nothing is requested yet, so the
  // count stays at 1.
  visit();
  const DynValue schedule = state()["club_request_next"];
  const double delay = py_float(schedule["at"]) - py_float(schedule["after"]);
  EXPECT_GE(delay, 900);
  EXPECT_LE(delay, 9360);
  EXPECT_EQ(requested(), 1);
  // One second before the due time the visit must still hold back; exactly at the due time, below,
  // it must send.
  clock.advance(py_float(schedule["at"]) - 1 - clock.now());
  visit();
  EXPECT_EQ(requested(), 1);
  clock.advance(py_float(schedule["at"]) - clock.now());
  visit();
  EXPECT_EQ(requested(), 2);
  EXPECT_EQ(state()["club_request_next"], schedule);  // drawn once for that end
  EXPECT_THAT(game.ledger().refusals(), testing::IsEmpty());
}

// A busy answer can come after the game gave: the requests are not sent again one by one.
TEST_F(DailyUpkeep, ABulkGiftThatFoundTheGameBusyIsNotSentAgain) {
  requests_open();
  // The game takes the bulk gift and then answers busy, so the ledger has five deeds although the
  // visit saw an error. All five ids must still be saved as tried.
  api.fault("club_donate_bulk", Fault::BusyApplied);
  visit();
  EXPECT_EQ(game.ledger().count(Deed::ItemDonated), 5);
  EXPECT_TRUE(api.sent("club_donate").empty());
  EXPECT_EQ(state()["club_donate_tried"]["ids"].size(), 5u);
  EXPECT_THAT(game.ledger().refusals(), testing::IsEmpty());
}

TEST_F(DailyUpkeep, TheBestTeamIsSetOnceAGameDayWithARunnerInEveryRace) {
  std::set<std::string> days;
  for (int day = 0; day < 3; ++day) {
    const size_t changes = game.ledger().count(Deed::TeamChanged);
    visit();
    visit();
    EXPECT_LE(game.ledger().count(Deed::TeamChanged), changes + 1);
    // The second visit of a day does not ask for the list again, so after day index 2 there are
    // three requests, not six.
    EXPECT_EQ(api.sent("trained_chara_list").size(), static_cast<size_t>(day + 1));
    const DynValue saved = state();
    EXPECT_EQ(saved["team"]["day"], social_day_text(clock.now()));
    if (game.ledger().count(Deed::TeamChanged) > changes) {
      std::set<i64> races;
      for (const DynValue& member : saved["team"]["members"].items()) {
        races.insert(py_int(member["distance_type"]));
      }
      EXPECT_EQ(races.size(), 5u);
    }
    clock.advance(86'400);
  }
  // The first change lifts the team class, which fields more runners; then the best team stays.
  EXPECT_EQ(game.ledger().count(Deed::TeamChanged), 2);
  EXPECT_THAT(game.ledger().refusals(), testing::IsEmpty());
}

TEST_F(DailyUpkeep, AFailingChoreIsPausedUntilTheDailyReset) {
  // An integer in place of the array makes the chore fail when it iterates. The scripted answer is
  // used up by this one request, so the next day's visit gets the game's real list and can set the
  // team.
  api.answer("trained_chara_list", DynObject{{"trained_chara_array", 5}});
  visit();
  EXPECT_EQ(state()["social_paused"]["team"], social_day_text(clock.now()));
  EXPECT_THAT(messages(), testing::Contains("'int' object is not iterable - paused until the "
                                            "daily reset"));
  // The count stays at 1 over the second visit because a paused chore does not even send its first
  // request; a day later it rises to 2.
  EXPECT_EQ(api.sent("team_trials_index").size(), 1u);
  visit();
  EXPECT_EQ(api.sent("team_trials_index").size(), 1u);
  clock.advance(86'400);
  visit();
  EXPECT_EQ(api.sent("team_trials_index").size(), 2u);
  EXPECT_EQ(game.ledger().count(Deed::TeamChanged), 1);
}

}  // namespace
}  // namespace velmor::activities
