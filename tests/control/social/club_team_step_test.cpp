/*
 * Checks the club and team step that runs an account's queued social actions between careers.
 * Tests queue an action in the saved state, call the step and compare the lines it logs with what
 * is left in the queue. The step keeps a minimum gap per account, and stays silent when it does
 * nothing.
 */
#include <gmock/gmock.h>

#include "career/support/practice_account.h"
#include "control/social/club_team_step.h"
#include "core/value/value.h"

namespace velmor::control {
namespace {

class ClubTeamStepRun : public career::PracticeAccount {
 protected:
  std::string slug() { return accounts.store.account_slug_for_viewer(account().viewer_id); }

  void queue_refresh(std::string_view id) {
    accounts.states.account_state_update(slug(), [&](DynValue& state) {
      state.slot("social_queue")
          .push(DynObject{{"id", id}, {"kind", "inventory_refresh"}, {"args", DynObject{}}});
    });
  }

  // Returns each logged line with its level in front, such as "info Club/team step ...".
  std::vector<std::string> step(bool busy = false) {
    std::vector<std::string> lines;
    club_step.club_team_step_between_careers(
        "a finished career", [] { return false; }, [busy] { return busy; },
        [&](std::string_view line, std::string_view level) {
          lines.push_back(fmt::format("{} {}", level, line));
        });
    return lines;
  }

  SocialVisits social{
      {.states = accounts.states, .accounts = accounts.store, .settings = settings, .clock = clock},
      {}};
  ClubTeamStep club_step{game.client, social};
};

TEST_F(ClubTeamStepRun, RunsTheQueueAtMostOnceIn45MinutesPerAccount) {
  queue_refresh("a");
  EXPECT_THAT(
      step(),
      testing::Contains(
          "info Club/team step after a finished career: 1 account action(s) ran, 0 refused."));
  EXPECT_EQ(accounts.states.account_state_read(slug())["social_queue"], DynArray{});

  queue_refresh("b");
  // One minute short of the gap the step does nothing, and the entry stays queued for later.
  clock.advance(kClubTeamStepGap - 60);
  EXPECT_THAT(step(), testing::IsEmpty());
  EXPECT_EQ(accounts.states.account_state_read(slug())["social_queue"].size(), 1u);
  // This reaches the gap exactly, which is already enough.
  clock.advance(60);
  EXPECT_THAT(step(/*busy=*/true), testing::IsEmpty()) << "other work holds the session";
  // The busy call did not use up the turn: the step runs now although the clock has not moved.
  EXPECT_THAT(step(), testing::Contains(testing::HasSubstr("1 account action(s) ran")));
  EXPECT_EQ(accounts.states.account_state_read(slug())["social_queue"], DynArray{});
}

TEST_F(ClubTeamStepRun, NothingDueSendsNothingAndSaysNothing) {
  // Counts the ledger first, so that anything the step does in the game would show as growth.
  const size_t sent = ledger().entries.size();
  EXPECT_THAT(step(), testing::IsEmpty());
  EXPECT_EQ(ledger().entries.size(), sent);
}

}  // namespace
}  // namespace velmor::control
