/*
 * Pins the exact sentences that explain a GM-24 turn, and the mapping from game commands to model
 * actions. The functions are called directly on hand-filled structs, without a fixture. Within a
 * test one struct is changed step by step, so the order of the checks matters.
 */
#include "engines/hooks/gm24_turn_texts.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// The place in this array counts, not just the number: 390 stands last, at index 7, and covers the
// four actions 13 to 16.
constexpr std::array<i64, 8> kCommands{101, 105, 102, 103, 106, 701, 301, 390};
// Slots for the race actions from 8 on: action 8 reads the first slot, 1001, and action 9 the
// second, which is empty and so reads "a race".
const Gm24RaceSlots kSlots{1001, std::nullopt, std::nullopt, std::nullopt, 1005};

TEST(Gm24TurnTexts, MapCommandsAndNameActions) {
  EXPECT_EQ(gm24_actions_of_command(390, kCommands), (std::vector<u64>{13, 14, 15, 16}));
  // One command may fill several places: 301 at indexes 5 and 6 gives both actions.
  constexpr std::array<i64, 8> shared{101, 105, 102, 103, 106, 301, 301, 801};
  EXPECT_EQ(gm24_actions_of_command(301, shared), (std::vector<u64>{5, 6}));
  EXPECT_TRUE(gm24_actions_of_command(999, kCommands).empty());

  EXPECT_EQ(gm24_action_text(0, kSlots), "Speed");
  EXPECT_EQ(gm24_action_text(8, kSlots), "race 1001");
  EXPECT_EQ(gm24_action_text(9, kSlots), "a race");
  // Outings count from 0, so action 16 is 16 - 13 = 3. Action 32 has no name and yields "?"
  // instead of failing.
  EXPECT_EQ(gm24_action_text(16, kSlots), "Pal outing 3");
  EXPECT_EQ(gm24_action_text(31, kSlots), "Style: chaser");
  EXPECT_EQ(gm24_action_text(32, kSlots), "?");
}

TEST(Gm24TurnTexts, WordTheFanGoal) {
  // Turns left are the goal turn minus the current one: 40 - 39 = 1 takes the singular, 0 and 2
  // the plural.
  for (const auto& [turn, ending] :
       {std::pair{39, "1 turn left"}, {40, "0 turns left"}, {38, "2 turns left"}}) {
    EXPECT_EQ(gm24_fan_goal_text({40, 12000, 999}, turn),
              fmt::format("999 of 12,000 fans needed by turn 40, {}", ending));
  }
  // Neither offered action is a race. The negative count checks that sign and thousands separator
  // go together.
  Gm24TurnOptions options{.offered = {0, 5}, .chosen = 0, .fan_goal = Gm24FanGoal{40, 1000, -1000}};
  EXPECT_EQ(gm24_fan_goal_note(options, 38),
            "; fan goal: -1,000 of 1,000 fans needed by turn 40, 2 turns left - no race she can "
            "enter this turn");
  // Only the reason of the first race left out is quoted; "second" must not appear.
  options.not_offered = {{8, "the race is closed"}, {9, "second"}};
  EXPECT_EQ(gm24_fan_goal_note(options, 38),
            "; fan goal: -1,000 of 1,000 fans needed by turn 40, 2 turns left - no race run: the "
            "race is closed");
  // The note explains a missing race, so it is empty once a race is offered, and also when a race
  // was chosen.
  options.not_offered.clear();
  options.offered.push_back(8);
  EXPECT_EQ(gm24_fan_goal_note(options, 38), "");
  options.chosen = 8;
  options.offered = {0};
  EXPECT_EQ(gm24_fan_goal_note(options, 38), "");
}

TEST(Gm24TurnTexts, WordTheStaminaGuard) {
  // The shortfall is worked out in the text: 700 - 640 = 60.
  Gm24StaminaGuard guard{.chosen = 1,
                         .race_turn = 44,
                         .race_distance = 3200,
                         .stamina_needed = 700,
                         .stamina = 640,
                         .training_turns_left = 1,
                         .stamina_gain = 18,
                         .failure_rate = 6};
  EXPECT_EQ(gm24_stamina_guard_text(guard, kSlots),
            "stamina guard: the goal race on turn 44 (3200 m) needs 700 Stamina, she has 640 (60 "
            "short, 1 training turn left) - Stamina training (+18 Stamina, 6% failure)");
  // This choice is not Stamina training, so the text speaks of rest and gives the 6% as the lowest
  // failure on offer.
  guard.chosen = 40;
  guard.training_turns_left = 3;
  EXPECT_EQ(gm24_stamina_guard_text(guard, kSlots),
            "stamina guard: the goal race on turn 44 (3200 m) needs 700 Stamina, she has 640 (60 "
            "short, 3 training turns left) - rest - every Stamina training is unsafe today (lowest "
            "failure 6%)");
}

TEST(Gm24TurnTexts, SummariseTheDecision) {
  Gm24TurnOptions options{.offered = {0, 1, 8},
                          .not_offered = {{13, "no pal outing today"}},
                          .chosen = 1,
                          .model_pick = Gm24ModelPick{0, 0.4567}};
  // Model and choice differ (0 against 1), so the model's wish is told, with 0.4567 rounded to
  // 0.46. When they agree, the probability is left out.
  EXPECT_EQ(gm24_decision_summary("GM-24", options, "stamina first", kSlots),
            "GM-24: Stamina - stamina first; the model wanted Speed (p 0.46); options Speed, "
            "Stamina, race 1001; not offered: no pal outing today");
  options.model_pick = Gm24ModelPick{1, 0.9};
  options.offered.clear();
  EXPECT_EQ(gm24_decision_summary("GM-24", options, "r", kSlots),
            "GM-24: Stamina - r; the model agreed; options ; not offered: no pal outing today");
  options.model_pick.reset();
  EXPECT_EQ(gm24_decision_summary("GM-24", options, "r", kSlots),
            "GM-24: Stamina - r; the model was not asked; options ; not offered: no pal outing "
            "today");
}

}  // namespace
}  // namespace velmor::engines
