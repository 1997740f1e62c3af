/*
 * Runs the story event's chores against a practice game: claiming missions, reading episodes and
 * spinning the roulette. The fixture fills the inputs from the master data, work() makes one
 * visit, and the tests compare its result with the ledger of what the game really carried out.
 * Refused episodes travel from a result through event_chores_state into the saved state, and from
 * there back into the inputs of a later visit. The last tests check that state and the queued run
 * request without a game.
 */
#include "activities/dailies/story_event_chores.h"
#include "activities/dailies/story_event_state.h"
#include "chores_fixture.h"

namespace velmor::activities {
namespace {

using practice::Deed;
using practice::FaultKind;

struct StoryEvent : ChoresFixture {
  StoryEvent() {
    data::StoryEventData master = data::story_events_read(data.service.master_mdb_path());
    inputs.roulettes = master.roulettes;
    inputs.episodes = master.story_episodes;
    for (const auto& [id, name] : master.item_names) inputs.item_names[id] = name;
  }
  DynValue work() { return event_chores_run(run, *client, inputs, random); }
  // Adds up the subjects because a ledger entry's subject is the number of spins it made; counting
  // the entries could give less than the seven expected below.
  i64 spun() {
    i64 spins = 0;
    for (const auto& entry : ledger().of(Deed::RouletteSpun)) spins += entry.subject;
    return spins;
  }

  StoryEventInputs inputs;
  PyRandom random{7};
};

TEST_F(StoryEvent, ClaimsReadsAndSpinsUntilNothingIsLeft) {
  const DynValue result = work();
  EXPECT_EQ(result["event_id"], 1001);
  EXPECT_EQ(result["missions"], 4);
  EXPECT_EQ(result["coins_claimed"], 50);
  EXPECT_EQ(result["spins"], 7);
  EXPECT_EQ(result["bingo_lines"], 2);
  EXPECT_EQ(result["coins_left"], 0);
  EXPECT_EQ(result["stopped"], "");
  // The episodes are those of the first index, read before its missions paid their points.
  EXPECT_EQ(result["stories"]["read"], 2);
  EXPECT_EQ(result["stories"]["locked"], 3);
  EXPECT_EQ(result["stories"]["line"],
            "Event stories: read 2 (+20 Roulette Coin), 3 still locked (next unlocks at 200 event "
            "pts; you have 0).");
  EXPECT_TRUE(
      log.contains("Event: 4 mission(s) claimed (+50 coins), 7 spin(s), 2 bingo line(s), "
                   "0 coins left."));
  EXPECT_EQ(spun(), 7);
  EXPECT_THAT(ledger().refusals(), testing::IsEmpty());
}

TEST_F(StoryEvent, ALaterRunThatDayFindsTheRefusedEpisodeAndSkipsItAfterwards) {
  work();
  // The missions claimed by the first visit paid event points, so this one finds a further episode
  // open and also meets the one the game refuses.
  const DynValue second = work();
  EXPECT_EQ(second["missions"], 0);
  EXPECT_EQ(second["stories"]["read"], 1);
  EXPECT_EQ(second["stories"]["refused"], R"({"episode": 100104, "code": 102})"_json);
  EXPECT_EQ(deeds(Deed::EpisodeRead), 3u);

  DynValue state = DynObject{};
  const std::string today = run.today();
  // The chores learn of earlier refusals only through their inputs, so the result must be stored
  // and read back before the next visit. Without this round trip the third visit would ask for
  // episode 100104 again.
  event_chores_state(state, second, today);
  inputs.refused_today = stories_refused_today(state["event_chores_seen"], today);
  EXPECT_EQ(inputs.refused_today, std::vector<i64>{100104});
  const DynValue third = work();
  EXPECT_TRUE(third["stories"]["refused"].is_null());
  EXPECT_EQ(third["stories"]["refused_today"], R"([100104])"_json);
  EXPECT_THAT(py_str(third["stories"]["line"]),
              testing::EndsWith("1 episode the game refused earlier today waits for tomorrow."));
  // Still the single refusal of the second visit: the third left the episode alone.
  EXPECT_EQ(ledger().refusals().size(), 1u);
}

TEST_F(StoryEvent, ARestingVisitClaimsAndReadsButSpinsNothing) {
  inputs.plan.rest = true;
  const DynValue result = work();
  EXPECT_TRUE(result["rested"].truthy());
  EXPECT_EQ(result["spins"], 0);
  EXPECT_EQ(deeds(Deed::RouletteSpun), 0u);
  EXPECT_TRUE(log.contains("the coins wait for a later visit."));
}

TEST_F(StoryEvent, LostOrBusyAnswersOnReceivesAndSpinsDoNothingTwice) {
  // In both faults the game may have acted although the answer says otherwise or is missing, so a
  // blind repeat would do the work twice. The second day swaps the faults between the two calls.
  fault("story_mission_receive", FaultKind::LoseReply);
  fault("roulette_spin", FaultKind::RefuseApplied, 208);
  // The spin whose answer came late ends the wheel, so the mission of a bingo line waits.
  EXPECT_EQ(work()["stopped"], "the game refused a spin (213)");
  EXPECT_EQ(deeds(Deed::MissionReceived), 3u);
  next_game_day();
  fault("story_mission_receive", FaultKind::RefuseApplied, 208);
  fault("roulette_spin", FaultKind::LoseReply);
  work();
  // The ledger runs on across the days: 3 missions from the first visit and 4 from the second.
  EXPECT_EQ(deeds(Deed::MissionReceived), 7u);
  // These refusals are harmless to the account, since each says that the thing asked for could not
  // be done.
  for (const std::string& refusal : ledger().refusals()) {
    EXPECT_THAT(refusal, testing::AnyOf(testing::HasSubstr("coins held are not that many"),
                                        testing::HasSubstr("mission cannot be received"),
                                        testing::HasSubstr("episode cannot be opened")));
  }
}

TEST_F(StoryEvent, WithoutTheGameDataNothingIsAsked) {
  inputs.roulettes.clear();
  // The whole result is compared, so no counts or story fields may appear beside the reason.
  EXPECT_EQ(work(), R"({"skipped": "no event running"})"_json);
  EXPECT_TRUE(log.contains("Event: the game's data (master.mdb) could not be read"));
}

TEST(StoriesRefused, KeepsTodaysRefusalsOnceEach) {
  const DynValue refusal = R"({"refused": {"episode": 5, "code": 208}})"_json;
  DynValue state = DynObject{};
  // A result with two spins counts as one sitting. The second result repeats episode 5 with
  // another code and has no spins, so the first code stays, as text, and the sittings and their
  // time do not change.
  event_chores_state(state, DynObject{{"stories", refusal}, {"spins", 2}, {"at", 10.0}}, "d1");
  event_chores_state(
      state, DynObject{{"stories", R"({"refused": {"episode": 5, "code": 1}})"_json}}, "d1");
  const DynValue& seen = state["event_chores_seen"];
  EXPECT_EQ(seen["stories_refused"],
            R"({"day": "d1", "episodes": [{"episode": 5, "code": "208"}]})"_json);
  EXPECT_EQ(seen["spin_sittings"], 1);
  EXPECT_EQ(seen["spin_at"], 10.0);
  // Another day empties the list even when the new result brings no refusal.
  EXPECT_EQ(stories_refused_state(seen, DynObject{}, "d2"),
            R"({"day": "d2", "episodes": []})"_json);
  EXPECT_EQ(spin_sittings_read(R"({"spin_sittings": 2})"_json), 2.0);
  // A count stored as text is not converted; it reads as no count at all.
  EXPECT_FALSE(spin_sittings_read(R"({"spin_sittings": "2"})"_json));
}

TEST(EventRunRequest, IsQueuedOnceAndTakenOnce) {
  DynValue state = DynObject{};
  EXPECT_EQ(event_run_request_queue(state, 5.0), 5.0);
  // A request already waiting keeps its time, so the later 9.0 is dropped and 5.0 comes back.
  EXPECT_EQ(event_run_request_queue(state, 9.0), 5.0);
  EXPECT_TRUE(event_run_request_take(state));
  EXPECT_FALSE(event_run_request_take(state));
  EXPECT_EQ(visit_event_request().settings,
            R"({"career_active": false, "event_chores": true, "event_spin_all": true,
                "event_now": true})"_json);
  // A missing setting means on, while a stored value goes by Python truth: null is off, and the
  // text "no" is on because it is not empty.
  EXPECT_TRUE(event_chores_enabled(DynObject{}));
  EXPECT_FALSE(event_chores_enabled(R"({"event_chores": null})"_json));
  EXPECT_TRUE(event_spin_all_enabled(R"({"event_spin_all": "no"})"_json));
}

}  // namespace
}  // namespace velmor::activities
