/*
 * Checks that a visit runs the dailies event only while a request for it waits in the account's
 * saved state. The fixture wires dailies control and social visits into the visit chores over a
 * practice game. The test then reads the practice ledger and the saved state, before and after a
 * request is queued.
 */
#include "control/dailies/dailies_visit_chores.h"

#include "activities/dailies/chores_run.h"
#include "activities/dailies/racing_chores.h"
#include "activities/dailies/story_event_state.h"
#include "activities/support/practice_dailies.h"
#include "core/time/date_time.h"

namespace velmor::control {
namespace {

using practice::Deed;

class VisitEventRun : public activities::PracticeDailies {
 protected:
  activities::DailiesRunnerServices with_chores() {
    activities::DailiesRunnerServices parts = services();
    parts.chores_run = activities::chores_run_of(activities::racing_chores_parts());
    parts.master_mdb_path = [this] { return data.service.master_mdb_path(); };
    return parts;
  }
  i64 spun() {
    i64 spins = 0;
    // Adds up the subjects instead of counting entries, so the total holds however the spins are
    // split over calls.
    for (const auto& entry : ledger().of(Deed::RouletteSpun)) spins += entry.subject;
    return spins;
  }

  // Order matters from here on: each later member is constructed from an earlier one.
  career::RunState run_state{career::SessionStatsStore(runtime, clock.now())};
  WorkRegistry work{run_state};
  DailiesControl dailies{work, with_chores()};
  SocialVisits social{
      {.states = accounts.states, .accounts = accounts.store, .settings = settings, .clock = clock},
      {}};
  DailiesVisitChores chores{dailies, social};
};

TEST_F(VisitEventRun, AWaitingPressRunsTheEventWithEveryCoinAndIsTakenOnce) {
  chores.queued_work_run(game.client, slug(), {});
  EXPECT_EQ(spun(), 0);  // Nothing waits: the visit leaves the event alone.

  accounts.states.account_state_update(
      slug(), [this](DynValue& state) { activities::event_run_request_queue(state, clock.now()); });
  chores.queued_work_run(game.client, slug(), {});
  // The run clears the request, so a further visit finds nothing waiting, as the first one did.
  EXPECT_TRUE(state()["event_run_request"].is_null());
  EXPECT_EQ(spun(), 7);
  EXPECT_EQ(deeds(Deed::BattleRun), 0u);
  EXPECT_EQ(state()["event_chores_seen"]["spin_day"], game_day_of(clock.now()));
}

}  // namespace
}  // namespace velmor::control
