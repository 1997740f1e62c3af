// The session step before it hands over to the start: the game's data, the start rules and the
// races the game refused for the trainee before.
#include "activities/independent_training/runner/it_session_loop.h"
#include "activities/independent_training/sessions/fake_session_api.h"
#include "activities/independent_training/sessions/marks_store.h"
#include "activities/independent_training/sessions/session_start.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

// The tests lean on these numbers: scenario 4 is the one that bans a card below, and trainee
// 100101 with scenario 4 is what the race marks are filed under.
const DynValue kSetup = R"({"start_chara": {"card_id": 100101, "scenario_id": 4,
    "support_card_ids": [30001, 30002], "succession_trained_chara_id_1": 11,
    "succession_trained_chara_id_2": 12}})"_json;

struct SessionStepTest : ::testing::Test {
  SessionStepTest() {
    // Set before the runner is made from handle, so that the runner has the manual clock from the
    // beginning.
    handle.clock = clock;
    runner = std::make_unique<ItRunner>(handle, std::make_shared<ItRecordStore>(folder.path()));
    runner->game_data.current = [this] { return game_data; };
    // The signature that counts as current in these tests; marks filed under another one belong to
    // older data.
    runner->game_data.signature = [] {
      return std::optional<ItDataSignature>(ItDataSignature{"sig-2", "1.0"});
    };
    runner->session_start = [this](ItRunner& self, ItGameApi&, const ItAccountReading&,
                                   const DynValue&, const DynValue&, u32) {
      ++starts;
      refused_at_start = self.start_state->drive.refused_races;
      return ItStartResult{.started = true};
    };
  }

  std::vector<std::string> log() const {
    std::vector<std::string> lines;
    for (const ItStatusLine& line : handle.status->lock()->log) lines.push_back(line.detail);
    return lines;
  }
  ItStartResult step() { return it_session_step(*runner, game, kSetup, DynObject{}, 1); }

  TempFolder folder;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  ItRunnerHandle handle;
  std::unique_ptr<ItRunner> runner;
  std::shared_ptr<data::GameDataSnapshot> game_data = std::make_shared<data::GameDataSnapshot>();
  FakeSessionApi game;
  int starts = 0;
  std::vector<std::pair<i64, i64>> refused_at_start;
};

// Card B, 30002, is banned in scenario 4, and the setup uses both. The step must give up before
// the hook, so starts stays 0, and the reason goes to the outcome and the status message.
TEST_F(SessionStepTest, ASetupThatBreaksAStartRuleIsNeverSent) {
  game_data->support_card_charas = {{"30001", {.chara = 1001, .name = "Card A"}},
                                    {"30002", {.chara = 1002, .name = "Card B", .banned_in = {4}}}};
  EXPECT_FALSE(step().started);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(runner->start_state->step_outcome, ItStepOutcome::SetupCannotStart);
  const std::string message = handle.status->lock()->message;
  EXPECT_TRUE(message.starts_with("This setup can't start - the game would refuse it: "))
      << message;
  EXPECT_TRUE(
      message.ends_with("Change the trainee, the deck on the account's Training tab; no "
                        "start was sent."))
      << message;
}

TEST_F(SessionStepTest, RacesRefusedBeforeUnderTheSameGameDataReachTheStart) {
  // Opened on the runner's own marks file, so what is filed here is what the step reads back.
  const ItMarksStore marks(runner->marks_file());
  // Under the old game data first, then under the current.
  it_race_marks(marks, "77", 100101, 4, {{1, 1001}}, ItDataSignature{"sig-1", "1.0"});
  it_race_marks(marks, "77", 100101, 4, {{2, 1002}, {3, 1003}}, ItDataSignature{"sig-2", "1.0"});
  EXPECT_TRUE(step().started);
  // The mark filed under sig-1, program 1001, is dropped, as the game may have changed since; the
  // two under sig-2 arrive in the order they were filed.
  EXPECT_EQ(refused_at_start, (std::vector<std::pair<i64, i64>>{{2, 1002}, {3, 1003}}));
  EXPECT_EQ(std::ranges::count(
                log(),
                "Last time the game refused program 1002, program 1003 for this trainee - if "
                "the full race schedule is refused again, Velmor tries it without those "
                "races next instead of searching race by race."),
            1)
      << log().back();
}

TEST_F(SessionStepTest, RegeneratedGameDataAreAnnouncedOnce) {
  int reloads = 0;
  // Reports a change on its first call only, so the second step has nothing to announce and the
  // log line must appear once after two steps.
  runner->game_data.reload = [&] { return ++reloads == 1; };
  step();
  step();
  EXPECT_EQ(std::ranges::count(log(), std::string("The game's data changed (master.mdb was "
                                                  "updated) - Independent Training now uses the "
                                                  "regenerated tables.")),
            1);
}

}  // namespace
}  // namespace velmor::activities
