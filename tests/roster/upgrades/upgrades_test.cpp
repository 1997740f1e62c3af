/*
 * Plans potential upgrades from the items held and runs queued upgrade batches against a practice
 * game. A plan's steps go into a queue that shares the account's state file with the runner. The
 * runner compares them with a freshly loaded account, sends what still fits and writes the results
 * back to that state. A test therefore prepares the game account first, then queues, then runs.
 */
#include "data/support/practice_data.h"
#include "roster/support/practice_account.h"
#include "roster/support/sample_veterans.h"
#include "roster/upgrades/potential_plan.h"
#include "roster/upgrades/upgrade_queue.h"
#include "roster/upgrades/upgrade_runs.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

TEST(PotentialPlan, SpendsOnEveryonesLowerLevelsFirst) {
  const std::vector<TalentCost> five{{11, 30, 5}};
  // Levels 2 and 3 each cost 5 of item 30, while level 4 asks for item 8, which the inventory
  // below lacks. Card 3 has no cost group.
  const TalentUpgradeGroups costs{.groups = {{7, {{2, five}, {3, five}, {4, {{4, 8, 1}}}}}},
                                  .cards = {{1, 7}, {2, 7}}};
  const auto plan = [&](i64 items, i64 target) {
    // Card 2 appears twice, once without a level, and counts once at level 1. With cards 1 and 3
    // that makes three considered, of which card 3 at level 5 is the maxed one.
    DynValue state = R"({"trainees": [{"card_id": 2, "talent_level": 1}, {"card_id": 2},
        {"card_id": 1, "talent_level": 2}, {"card_id": 3, "talent_level": 5}]})"_json;
    state.slot("inventory").set("items", DynObject{{"59", 240'000}, {"30", items}});
    return potential_plan_compute(state, costs, {.target = target});
  };
  const PotentialPlan poor = plan(9, 3);
  // Card 2 stands lowest, so its level 2 is bought first with 5 of the 9 items; the 4 left fall
  // short of the next 5.
  EXPECT_THAT(poor.steps, ElementsAre(PotentialStep{2, 1, 2, {{30, 5}}, 120'000}));
  EXPECT_THAT(poor.blocked.at(0).shortfalls, ElementsAre(ItemShortfall{30, 5, 4}));
  EXPECT_EQ(std::pair(poor.considered, poor.maxed), std::pair(size_t{3}, size_t{1}));

  const PotentialPlan rich = plan(99, 9);
  // Levels bought for one card merge into one step: card 2 goes from 1 to 3 for 10 items, yet
  // takes 120,000 of item 59, the same as a single level. The two steps use up the 240,000
  // exactly.
  EXPECT_THAT(rich.steps, ElementsAre(PotentialStep{1, 2, 3, {{30, 5}}, 120'000},
                                      PotentialStep{2, 1, 3, {{30, 10}}, 120'000}));
  EXPECT_EQ(rich.spent, (ItemCounts{{30, 15}, {59, 240'000}}));
  EXPECT_EQ(rich.blocked.at(0).reason, "category");
  EXPECT_THAT(error_of([&] { potential_plan_compute({}, costs, {}); }), HasSubstr("Its trainees"));
}

class Upgrades : public testing::Test {
 protected:
  BatchOutcome run() {
    return upgrade_batches_run({states, "main", api.load(), clock.now(), api, log.sink});
  }

  // Takes the texts from the saved state instead of the returned outcome, which also checks that
  // the run stored them.
  DynValue messages(std::string_view results) {
    const DynValue state = states.account_state_read("main");
    DynArray texts;
    for (const DynValue& step : state[results]["steps"].items()) texts.push_back(step["message"]);
    return texts;
  }

  ManualClock clock;
  practice::Game game{1, clock};
  PracticeAccountApi api{game};
  TempFolder folder;
  accounts::AccountStateFile states{folder.path(), clock};
  UpgradeQueue queue{states, "main"};
  LoggedLines log;
};

TEST_F(Upgrades, ThePracticeGameAcceptsAWholePlanAndItRunsOnlyOnce) {
  const data::PracticeData tables;
  game.account().trainees.at(100101).talent_level = 1;
  DynValue state = api.load()["data"];
  // The plan looks up held items in inventory.items under the id as text, so the counts from the
  // game's reply are copied there first.
  for (const auto& [id, count] : item_counts_read(state)) {
    state.slot("inventory").slot("items").set(std::to_string(id), count);
  }
  const PotentialPlan plan =
      potential_plan_compute(state, talent_upgrade_groups(tables.base), {.card_ids = {{100101}}});
  ASSERT_EQ(plan.steps.size(), 1);
  queue.potential_batch_queue(plan.steps, clock.now());
  EXPECT_TRUE(queue.upgrade_batch_pending());

  EXPECT_EQ(run().potential.value().raised, 1);
  EXPECT_EQ(game.account().trainees.at(100101).talent_level, kHighestPotentialLevel);
  EXPECT_FALSE(run().potential);
  EXPECT_THAT(game.ledger().refusals(), IsEmpty());
}

TEST_F(Upgrades, AStaleStepIsSkippedAndARefusalStopsTheRest) {
  game.account().trainees.at(100101).talent_level = 3;
  // The steps fail in turn on an unknown trainee, a changed level and too few items; the last two
  // fit level 3. Skips let the run go on, but the refusal of the fourth step keeps the fifth from
  // being sent.
  queue.potential_batch_queue(
      {{9, 1, 2}, {100101, 1, 2}, {100101, 3, 4, {{11, 30}}}, {100101, 3, 4}, {100101, 3, 4}},
      clock.now());
  api.refuse("potential_level_up", 205);
  EXPECT_TRUE(run().potential.value().stopped_at_refusal);
  EXPECT_EQ(messages("potential_results"), R"(["skipped - the account no longer has this trainee",
      "skipped - its Potential Level is 3 now, not 1 as planned",
      "skipped - needs 30 of item 11, the account holds 5",
      "refused by the game: API error 205 on potential_level_up",
      "not sent - an earlier step was refused, so the rest was stopped"])"_json);
  EXPECT_EQ(log.lines.back(),
            "[POTENTIAL] card 100101: level 3 -> 4 FAILED (205) - the rest is stopped");
}

TEST_F(Upgrades, AStarUpIsPaidFromWhatEarlierStepsLeftAndShowsInTheState) {
  game.account().trainees.at(100101) = {.rarity = 2, .pieces = 120};
  states.account_state_write("main", R"({"trainees": [{"card_id": 100101}], "pieces": {}})"_json);
  queue.star_up_batch_queue({{100101, 1, 2, 50}, {9, 2, 3, 120}}, 0);
  // The queued 1 to 2 step of card 100101 gives way to the merged ones; the log below has no line
  // for card 9 either.
  EXPECT_EQ(queue.star_up_batch_merge({{100101, 2, 3, 100}, {100101, 3, 4, 200}}, 0).size(), 2);

  EXPECT_EQ(run().star_up.value().raised, 1);
  // The first step leaves 120 - 100 = 20 pieces, and the second is judged against those 20, not
  // the 120 held at the start.
  EXPECT_THAT(
      log.lines,
      ElementsAre("[STAR-UP] card 100101: 2 -> 3 stars ok (100 pieces spent, 20 left)",
                  "[STAR-UP] card 100101: 3 -> 4 stars skipped (Needs 200 pieces (20 held))"));
  const DynValue state = states.account_state_read("main");
  EXPECT_EQ(state["trainees"][0]["rarity"], 3);
  EXPECT_EQ(state["pieces"]["100101"], 20);
  EXPECT_EQ(queue.upgrade_batch_remove({kPotentialBatch, kStarUpBatch}), 0);
}

}  // namespace
}  // namespace velmor::roster

namespace velmor::roster {
namespace {

TEST_F(Upgrades, WorkOtherThanAVisitRunsTheQueuedBatchesOverAHomeReplyOfItsOwn) {
  queued_upgrades_run(states, "main", api, clock.now(), "the dailies started", log.sink);
  EXPECT_THAT(log.lines, IsEmpty());  // nothing queued, nothing loaded

  game.account().trainees.at(100101) = {.rarity = 2, .pieces = 120};
  states.account_state_write("main", R"({"trainees": [{"card_id": 100101}], "pieces": {}})"_json);
  queue.star_up_batch_queue({{100101, 2, 3, 100}}, 0);
  queued_upgrades_run(states, "main", api, clock.now(), "the dailies started", log.sink);
  // Stops here when lines are missing, because indexing past the end of the vector would be
  // undefined.
  ASSERT_GE(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0], "Queued trainee upgrades: running them after the dailies started.");
  EXPECT_EQ(log.lines[1], "[STAR-UP] card 100101: 2 -> 3 stars ok (100 pieces spent, 20 left)");
  EXPECT_EQ(game.account().trainees.at(100101).rarity, 3);
  EXPECT_FALSE(queue.upgrade_batch_pending());
}

}  // namespace
}  // namespace velmor::roster
