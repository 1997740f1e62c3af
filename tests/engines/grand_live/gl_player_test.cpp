#include "engines/grand_live/gl_player.h"

#include "engines/grand_live/gl_engine.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Answers what the test sets, and remembers what it was asked.
struct StandInBrain final : GlBrain {
  Outcome<BrainChoice> choice = BrainChoice{};
  Outcome<BrainEventChoice> event = BrainEventChoice{};
  std::vector<BrainRequest> requests;
  int resets = 0;

  Outcome<BrainChoice> evaluate(const DynValue&, const BrainRequest& request) override {
    // Copied, because the reference is promised for the length of the call while the tests read
    // the request afterwards.
    requests.push_back(request);
    return choice;
  }
  Outcome<BrainEventChoice> event_choice(const DynValue&, const DynValue&,
                                         std::optional<i64>) override {
    return event;
  }
  void reset_caches() override { ++resets; }
};

class GlPlayer : public testing::Test {
 protected:
  GlPlayer() {
    auto owned = std::make_unique<StandInBrain>();
    // The raw pointer is taken before the move, since owned is null afterwards. The player owns
    // the brain, so the pointer is good as long as the player lives.
    brain = owned.get();
    player = std::make_unique<GrandLivePlayer>("built-in", std::move(owned));
  }

  StandInBrain* brain = nullptr;
  std::unique_ptr<GrandLivePlayer> player;
  CapturedLog log;
};

TEST_F(GlPlayer, NamesThePickedTrainingAndLeavesRacesToTheRules) {
  EXPECT_EQ(player->label(), "Learned engine [built-in]");
  const std::vector<i64> excluded = {101, 601, 104, 390};
  // The brain answers 601 although it is on the excluded list: the player passes exclusions on
  // with the request and does not check the answer against them.
  brain->choice = BrainChoice{BrainKind::Training, 601, 0, 0.123456, 0.999F};
  const auto pick = player->decide_turn({}, excluded);
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->id, 601);
  EXPECT_EQ(pick->reason, "Learned engine [built-in]: Speed (100% sure, forecast 1,235)");
  // The list opens with 8 and 9, which come from no excluded id. After them 101 and 601 both
  // become action 0, with the repeat kept, 104 adds nothing and 390 becomes 15.
  EXPECT_EQ(brain->requests.back().excluded_actions, (std::vector<u64>{8, 9, 0, 0, 15}));
  EXPECT_TRUE(brain->requests.back().training_masking);
  EXPECT_FALSE(brain->requests.back().lesson_mode);

  // For a kind other than training the command id follows from the kind: the 7 given here is
  // ignored and 801 comes out. The forecast is -0.00005 * 10,000 = -0.5, which rounds away from
  // zero to -1.
  brain->choice = BrainChoice{BrainKind::Infirmary, 7, 7, -0.00005, 0.004F};
  EXPECT_EQ(player->decide_turn({}, {})->reason,
            "Learned engine [built-in]: Infirmary (0% sure, forecast -1)");
  EXPECT_EQ(player->decide_turn({}, {})->id, 801);
  brain->choice = BrainChoice{BrainKind::PalOuting, 0, 15, 0, -1.0F};
  EXPECT_EQ(player->decide_turn({}, {})->id, 390);
  // A race is no failure, but the player gives no pick for it, which leaves the turn to the rules.
  brain->choice = BrainChoice{BrainKind::Race, 0, 8, 0, 1.0F};
  EXPECT_EQ(player->decide_turn({}, {}), std::nullopt);

  brain->choice = Failure{"brain: no legal move at turn 12"};
  EXPECT_EQ(player->decide_turn({}, {}), std::nullopt);
  EXPECT_TRUE(
      log.contains("[WARNING] Learned engine [built-in]: brain: no legal move at turn 12 "
                   "(the rule engine decides this turn)"));
}

TEST_F(GlPlayer, BuysLessonsAndAnswersEventsWithTheirForecasts) {
  using Verdict = career::PurchasePick::Verdict;
  brain->choice = BrainChoice{BrainKind::Lesson, 0, 10, 1.5, 0.5F};
  const career::PurchasePick lesson = player->pick_purchase({});
  EXPECT_EQ(lesson.verdict, Verdict::Buy);
  EXPECT_EQ(lesson.choice_id, "0");
  EXPECT_EQ(lesson.reason, "Learned engine [built-in]: buy (50% sure, forecast 15,000)");
  EXPECT_TRUE(brain->requests.back().lesson_mode);
  brain->choice = BrainChoice{BrainKind::Decline};
  EXPECT_EQ(player->pick_purchase({}).verdict, Verdict::Decline);
  // A failing brain must not look like a refusal to buy, so the verdict is NoOpinion and not
  // Decline.
  brain->choice = Failure{"brain: lock poisoned"};
  EXPECT_EQ(player->pick_purchase({}).verdict, Verdict::NoOpinion);
  EXPECT_TRUE(log.contains("Learned engine [built-in] (lessons): brain: lock poisoned"));

  // The fields are the forecasts by option, the unread preview lines and the chosen option. The
  // player follows the chosen option even though option 1 has the higher forecast.
  brain->event = BrainEventChoice{{{1, 0.25}, {2, -0.25}}, {}, 2};
  EXPECT_EQ(player->choose_event_option({}, {}, 101)->reason,
            "Learned engine [built-in]: option 2 (forecasts 1: 2,500, 2: -2,500)");
  brain->event = BrainEventChoice{{}, {}, 1};
  EXPECT_EQ(player->choose_event_option({}, {}, {})->reason,
            "Learned engine [built-in]: option 1 (forecasts )");
  // One unread preview line is enough to drop the choice, as its forecast may miss part of the
  // event; the log names the lines.
  brain->event = BrainEventChoice{{{1, 0}}, {3, 7}, 1};
  EXPECT_EQ(player->choose_event_option({}, {}, {}), std::nullopt);
  EXPECT_TRUE(
      log.contains("Learned engine [built-in]: event left to Velmor (unread preview lines "
                   "[3, 7]; forecasts 1: 0)"));

  player->reset_caches();
  EXPECT_EQ(brain->resets, 1);
}

TEST(ForecastText, GroupsTenThousandthsByThousands) {
  EXPECT_EQ(forecast_text(0.123456), "1,235");
  EXPECT_EQ(forecast_text(123.4567), "1,234,567");
  EXPECT_EQ(forecast_text(0.00004), "0");
  EXPECT_EQ(forecast_text(-0.25), "-2,500");
  // NaN and values beyond the range of i64 need care, because casting them to an integer is
  // undefined: NaN is written as 0, and 1e300 stops at the largest i64.
  EXPECT_EQ(forecast_text(NAN), "0");
  EXPECT_EQ(forecast_text(1e300), "9,223,372,036,854,775,807");
}

TEST(GrandLiveEngine, CutsThePolicyOutOfTheModelsPack) {
  TempFolder data;
  PackArrays arrays;
  // Two of these four arrays belong to the policy. The name t.pi lacks the closing dot of the
  // prefix and t.tr.y belongs elsewhere, so both are left out.
  pack_array_insert(arrays, "t.pi.b", {"u8", {12}, std::string(12, 'b')});
  pack_array_insert(arrays, "t.pi.a", {"u8", {8}, std::string(8, 'a')});
  pack_array_insert(arrays, "t.pi", {"u8", {1}, "x"});
  pack_array_insert(arrays, "t.tr.y", {"u8", {1}, "y"});
  data.write("engine/models.refpack", refpack_write_canonical(arrays));
  const auto policy = refpack_load({.data_dir = data.path()}, {});
  ASSERT_TRUE(policy) << policy.error();
  EXPECT_EQ(refpack_parse(*policy).arrays, policy_arrays_take(arrays));
  EXPECT_EQ(policy_arrays_take(arrays).size(), 2U);

  data.write("engine/models.refpack", refpack_write_canonical({{"t.tr.y", {"u8", {1}, "y"}}}));
  EXPECT_EQ(refpack_load({.data_dir = data.path()}, {}).error(),
            "no policy arrays (t.pi.*) in the models pack");
  // Bytes that do not parse as a pack and a pack that parses but lacks the first trunk weight are
  // refused with different messages.
  EXPECT_EQ(gl_policy_shape("REFPACK1").error(), "not a Grand Live model (NotAPack)");
  EXPECT_EQ(gl_policy_shape(refpack_write_canonical({})).error(), "t.pi.trunk.0.weight missing");
  EXPECT_THAT(gl_player_make({}, std::nullopt, {}).error(),
              testing::HasSubstr("no such table: skill_data"));
}

}  // namespace
}  // namespace velmor::engines
