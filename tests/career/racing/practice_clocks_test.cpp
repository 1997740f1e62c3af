// What costs something, checked against the practice game's ledger.
#include "career/loop/career_system.h"
#include "career/start/career_start.h"
#include "career/support/practice_account.h"
#include "practice/support/player.h"

namespace velmor::career {
namespace {

using practice::Deed;

// Plays whole careers on the practice server and compares the run's own bookkeeping with the
// ledger.
struct PracticeClocks : PracticeAccount {
  void play(DynValue reply = {}) {
    careers.career_loop_start(request, *presets.get_cached("Plain"), std::move(reply));
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(careers.join());
    EXPECT_THAT(ledger().refusals(), testing::IsEmpty());
    EXPECT_EQ(run_state.get("finished"), true) << py_str(run_state.get("last_error"));
    EXPECT_EQ(run_state.get("clocks_used"), ledger().count(Deed::RaceContinued));
  }

  CareerSystem careers{setup()};
};

struct PracticeClocksIn : PracticeClocks, testing::WithParamInterface<i64> {};

TEST_P(PracticeClocksIn, ContinuesPurchasesAndTheRerollAreAllLegal) {
  // With no clocks in stock, a continue that needs one has to be bought.
  account().items[practice::kAlarmClock] = 0;
  // The wanted skill doesn't exist, so no result can satisfy the wish and the reroll is certain to
  // be tried.
  edit_preset(R"({"clock_policy": "buy", "clock_buy_limit": 1, "spark_reroll": true,
    "spark_wants": [{"kind": "skill", "name": "No Such Skill", "must": true}]})"_json);
  edit_preset(DynObject{{"scenario_id", GetParam()}});
  settings.set("scenario_id", GetParam());
  request.scenario_id = GetParam();
  request.burn_clocks = true;
  const DynValue started = career_start(careers.context, request);
  ASSERT_EQ(started["detail"], DynValue());
  // Possible only once the career exists. Stats of 1 make the trainee lose, which gives the clocks
  // something to do.
  account().career->stats.fill(1);
  play(started["result"]);

  EXPECT_GT(ledger().count(Deed::RaceContinued), 1u);
  // The buy limit of 1 allows a single purchase, for 10 carats.
  EXPECT_EQ(ledger().total(Deed::CaratsSpent), 10);
  EXPECT_EQ(ledger().count(Deed::SparksRerolled), 1u);
  EXPECT_EQ(run_state.get("spark_reroll")["score2"], 0);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PracticeClocksIn, testing::Values(1, 5));

TEST_F(PracticeClocks, ALostRaceThatWasLeftOpenIsRunAgain) {
  {
    // The block ends the player's access to the game before the career system takes over.
    auto backstage = server.backstage();
    practice::Player player(backstage->game);
    player.start(1);
    player.play_until([](const practice::Career& career) {
      return career.screen == practice::Screen::RaceEntered;
    });
  }
  account().career->stats.fill(1);
  careers.context.api.scenario_select(1);
  // Noted before the run moves on, to show that the first continue belongs to the race left open.
  const int turn = account().career->turn;
  request.burn_clocks = true;
  play();
  ASSERT_GT(ledger().count(Deed::RaceContinued), 0u);
  EXPECT_EQ(ledger().of(Deed::RaceContinued).front().turn, turn);
}

}  // namespace
}  // namespace velmor::career
