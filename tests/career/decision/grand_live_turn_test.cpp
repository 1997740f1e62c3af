#include "career/decision/gl_engine.h"
#include "career/decision/learned_player.h"
#include "career/decision/lesson_planner.h"
#include "career/scoring/rank_points.h"
#include "career/support/turn_board.h"

namespace velmor::career {
namespace {

class GrandLiveTurn : public testing::Test, public TurnBoard {
 protected:
  GrandLiveTurn() : TurnBoard(ScenarioKind::GrandLive) {}
};

TEST_F(GrandLiveTurn, AnEndScreenIsPolledAndReloadedBeforeItIsBelieved) {
  trainee(R"({"playing_state": 5})"_json);
  ask();
  trainee(R"({"turn": 31})"_json);
  std::vector<std::string_view> actions;
  for (int i = 0; i < 6; ++i) actions.push_back(action_name(ask().action));
  EXPECT_THAT(actions,
              testing::ElementsAre("event", "event", "event", "reload", "reload", "finish"));
}

TEST_F(GrandLiveTurn, LessonsComeBeforeTheLive) {
  struct OneLesson : LessonPlanner {
    std::optional<SquareChoice> next_lesson(const StrategyContext&, const DynValue&,
                                            const DynValue&) override {
      return SquareChoice{.square_id = "1", .reason = "a song"};
    }
    i64 hype_target() const override { return 3; }
  };
  context.lessons = std::make_shared<OneLesson>();
  trainee(R"({"playing_state": 10})"_json);
  EXPECT_EQ(ask().reason, "Grand Live lessons, first: a song");
}

TEST_F(GrandLiveTurn, TheEnginePricesEnergyInTurnsOfTraining) {
  // Speed earns 68 rank points at weight 1.6, which makes a turn worth 108.8. Its facility is two
  // levels behind (+76.2), and it spends energy worth 12.7.
  command(101).set("level", 1);
  CapturedLog log;
  EXPECT_EQ(ask().reason, "GL engine v4.6: Speed 172 | Wit 86");
  EXPECT_TRUE(log.contains("--> BOT DECISION (GL engine v4.6): Speed ["));
  EXPECT_TRUE(log.contains("    (not used) (v2): Speed"));

  trainee(R"({"vital": 20})"_json);
  EXPECT_EQ(sent(), 701);
}

TEST(GlEngine, PricesATurnByTheBestTrainingsOfRecentTurns) {
  const DynValue rest = command_entry(kRestCommandType, kRestCommandId);
  const DynValue pal = command_entry(kOutingCommandType, kPalOutingCommandId);
  DynValue speed = command_entry(kTrainingCommandType, 101);
  speed.set("params_inc_dec_info_array", gain_rows({{1, 10}}));
  std::optional<GlEngineMemory> memory;
  const auto decide = [&](i64 turn, const DynArray& commands) {
    const DynValue chara_info = DynObject{{"turn", turn}, {"vital", 60}, {"motivation", 5}};
    return gl_engine_decide(chara_info, commands, memory);
  };

  // With nothing to train, a turn is worth 100.
  ASSERT_TRUE(decide(10, {rest, pal}));
  EXPECT_EQ(memory->reference, 100);
  EXPECT_TRUE(memory->pal_outing_seen);
  EXPECT_FALSE(decide(10, {speed}));  // no choice to make, and nothing learned

  // Asked again in the same turn, the worth stays; the next turn moves it a fifth of the way.
  decide(10, {rest, speed});
  EXPECT_EQ(memory->reference, 100);
  decide(11, {rest, speed});
  // On turn 11 Speed should stand at 308, so a gain from nothing weighs 1.6.
  const double best = 1.6 * static_cast<double>(stat_rank_points(10));
  EXPECT_EQ(memory->reference, 0.8 * 100 + 0.2 * best);
  EXPECT_TRUE(memory->pal_outing_seen);

  // A turn counter that goes back is a new career.
  decide(5, {rest, speed});
  EXPECT_EQ(memory->reference, 0.8 * best + 0.2 * best);
  EXPECT_FALSE(memory->pal_outing_seen);
  EXPECT_EQ(memory->last_turn, 5);
}

TEST_F(GrandLiveTurn, CampIsNotSpentRestingWhenThereIsAPal) {
  trainee(R"({"turn": 38, "vital": 20})"_json);
  EXPECT_EQ(sent(), 701);
  offer(kOutingCommandType, kPalOutingCommandId);
  EXPECT_EQ(ask().args["command_type"], kTrainingCommandType);
}

TEST_F(GrandLiveTurn, ALearnedPlayerDecidesWhenItsPickCanBePlayed) {
  struct Player : LearnedPlayer {
    i64 id = 103;
    void career_begin() override {}
    std::optional<EnginePick> decide_turn(const DynValue&, std::span<const i64>) override {
      return EnginePick{id, "Learned engine [tuned]: Guts (80%)"};
    }
    PurchasePick pick_purchase(const DynValue&) override { return {}; }
    std::optional<EnginePick> choose_event_option(const DynValue&, const DynValue&,
                                                  std::optional<i64>) override {
      return {};
    }
  };
  const auto player = std::make_shared<Player>();
  context.learned_player = player;
  CapturedLog log;
  EXPECT_EQ(sent(), 103);
  EXPECT_TRUE(log.contains("--> BOT DECISION (Learned engine [tuned]): Guts (80%)"));
  player->id = kInfirmaryCommandId;
  EXPECT_EQ(sent(), 101);
}

}  // namespace
}  // namespace velmor::career
