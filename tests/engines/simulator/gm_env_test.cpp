// The Grand Masters action layout and environment: which indices each phase allows, what a
// command index steps, and how the environment passes the phases that need no decision and
// commits one step a turn.
#include <gtest/gtest.h>

#include <memory>

#include "engines/simulator/gm_env.h"
#include "engines/simulator/legal_actions.h"

namespace velmor::engines {
namespace {

// Builds an ordinary mid-career state: three cards held, the first two on the speed training and
// the third on training 3, while slot 5 stands for no training.
SimState sample_state(i64 turn = 20) {
  SimState state;
  SimSnapshot& s = state.snapshot;
  s.turn = turn;
  s.stats = {300, 250, 200, 180, 150};
  s.vital = 60;
  s.support_card_ids = {10001, 10002, 30137, 0, 0, 0};
  s.card_training_slot = {0, 0, 3, 5, 5, 5};
  for (std::size_t slot = 0; slot < kStatCount; ++slot) {
    SimTraining& t = s.trainings[slot];
    t.command_id = 101 + static_cast<i64>(slot);
    t.is_enable = true;
    // Entries 0 to 4 are the stats, 5 the skill points and 6 the vital cost; the next line gives
    // each training 10 of its own stat.
    t.gains = {0, 0, 0, 0, 0, 4, -20};
    t.gains[slot] = 10;
  }
  s.command_enabled = {true, true, true, true};
  state.rng_seed = 99;
  return state;
}

bool byte(const ActionMask& mask, u64 index) { return mask[index] != 0; }

TEST(GmActionLayout, TheCommandMaskFollowsTheCalendarTheRouteAndTheRaceSlots) {
  const SimWorld plain;
  // Turn 38 lies in summer camp and 41 does not. In camp the rest index is governed by action 5,
  // the outing, and the outing index stays closed; elsewhere rest follows action 7 and outing
  // action 5.
  for (const i64 turn : {38, 41}) {
    const SimState state = sample_state(turn);
    const u64 a = legal_action_mask(plain.modelled, plain.rule_switch, state);
    const ActionMask mask = gm_env_legal_mask(state, plain, GmPhase::Command);
    const bool camp = turn == 38;
    EXPECT_EQ(byte(mask, kGmRestIndex), mask_allows(a, camp ? 5 : 7)) << turn;
    EXPECT_EQ(byte(mask, kGmOutingIndex), !camp && mask_allows(a, 5)) << turn;
  }

  SimState targeted = sample_state(30);
  targeted.no_placement_turns = {30};
  // Makes sure the race itself is legal, so that the single open index below comes from the turn
  // allowing nothing else.
  ASSERT_TRUE(mask_allows(legal_action_mask(plain.modelled, plain.rule_switch, targeted), 6));
  EXPECT_EQ(mask_indices(gm_env_legal_mask(targeted, plain, GmPhase::Command)),
            std::vector<u64>{kGmRaceIndex});

  const SimWorld racing{rule_bit::races};
  SimState slots = sample_state(30);
  // Slots 1 and 3 get flag 2, which closes them, while 0, 2 and 4 stay open. Race indices start at
  // 8, so slot k is index 8 + k.
  for (std::size_t k = 0; k < 5; ++k) slots.race_slots[k].target_flag = k % 2 == 1 ? 2 : 0;
  const ActionMask raced = gm_env_legal_mask(slots, racing, GmPhase::Command);
  ASSERT_TRUE(mask_allows(legal_action_mask(racing.modelled, racing.rule_switch, slots), 6));
  EXPECT_TRUE(byte(raced, 8) && byte(raced, 10) && byte(raced, 12));
  EXPECT_FALSE(byte(raced, 9) || byte(raced, 11));
}

TEST(GmActionLayout, TheInfirmaryOpensOnlyOnOrdinaryTurnsWithAnAilment) {
  const SimWorld plain;
  // Condition 3 is held on all three turns, so only the turn decides: 1 and 61 keep the infirmary
  // closed even with the ailment.
  for (const auto& [turn, open] :
       std::vector<std::pair<i64, bool>>{{1, false}, {20, true}, {61, false}}) {
    SimState state = sample_state(turn);
    state.snapshot.chara_effect_ids = {3};
    EXPECT_EQ(byte(gm_env_legal_mask(state, plain, GmPhase::Command), kGmInfirmaryIndex), open)
        << turn;
  }
}

TEST(GmActionLayout, WisdomStyleAndOutingCards) {
  const SimWorld plain;
  SimState state = sample_state();
  state.snapshot.spirit_ids[15] = 7;  // a fragment that carries no wisdom
  EXPECT_TRUE(mask_indices(gm_env_legal_mask(state, plain, GmPhase::Wisdom)).empty());
  // Spirit 1 belongs to a goddess and 7 to none, so the same slot now offers both keeping and
  // using the wisdom.
  state.snapshot.spirit_ids[15] = 1;
  EXPECT_EQ(mask_indices(gm_env_legal_mask(state, plain, GmPhase::Wisdom)),
            (std::vector<u64>{kGmKeepWisdomIndex, kGmUseWisdomIndex}));

  state.running_style = 0;
  EXPECT_EQ(mask_indices(gm_env_legal_mask(state, plain, GmPhase::Style)), std::vector<u64>{29});

  // The card at position 2 is the only one that is both unlocked and has outings left.
  state.card_unlocked = {0, 0, 1, 0, 0, 0};
  state.pal_outings_left = {0, 0, 3, 0, 0, 0};
  EXPECT_EQ(usable_outing_positions(state), std::vector<std::size_t>{2});
  // A card outing index counts through the usable positions, not the deck: the first one leads to
  // position 2 here. The last argument says that the wisdom is armed and becomes use_goddess.
  const GmCommand card = gm_command_of(state, kGmCardOutingIndex, true);
  EXPECT_EQ(card.action.kind, SimActionKind::pal_outing);
  EXPECT_EQ(card.action.use_goddess, 1);
  EXPECT_EQ(card.input.pal_slot, 2u);
  // There is no second usable card, so the index falls back to a rest instead of naming a wrong
  // position.
  EXPECT_EQ(gm_command_of(state, kGmCardOutingIndex + 1, false).action.kind, SimActionKind::rest);
  EXPECT_TRUE(gm_command_of(state, 10, false).race);
  // Index 10 is 8 + 2, hence race slot 2.
  EXPECT_EQ(gm_command_of(state, 10, false).action.slot, 2);
  // The same rest index steps an outing in camp, matching the mask checked for turn 38.
  EXPECT_EQ(gm_command_of(sample_state(38), kGmRestIndex, false).action.kind,
            SimActionKind::outing);
}

TEST(GmEnv, AFinishedCareerIsDoneAndTakesNoDecision) {
  const SimWorld plain;
  SimState state = sample_state();
  state.finished = 1;
  GmEnv env;
  // Reset already passes over phases that need no decision, so a finished career lands in Done
  // before any act is tried.
  gm_env_reset(env, plain, state);
  EXPECT_EQ(env.phase, GmPhase::Done);
  EXPECT_FALSE(gm_env_act(env, plain, state, 0));
}

TEST(GmEnv, CommitsOneStepATurnAndForgetsTheWisdomOfTheTurn) {
  const SimWorld plain;
  SimState state = sample_state();
  state.snapshot.spirit_ids[15] = 1;
  GmEnv env;
  gm_env_reset(env, plain, state);
  ASSERT_EQ(env.phase, GmPhase::Wisdom);
  // A refused index returns false and leaves the phase as it was, which is why the next act can
  // still answer the wisdom question.
  EXPECT_FALSE(gm_env_act(env, plain, state, 3));  // not a wisdom index
  ASSERT_TRUE(gm_env_act(env, plain, state, kGmUseWisdomIndex));
  EXPECT_EQ(env.wisdom_uses, 1u);
  ASSERT_EQ(env.phase, GmPhase::Command);
  // Using the wisdom only arms it; no step is committed until a command is chosen.
  EXPECT_TRUE(env.wisdom_armed);

  const i64 turn = state.snapshot.turn;
  ASSERT_TRUE(gm_env_act(env, plain, state, 0));
  EXPECT_EQ(env.steps_committed, 1u);
  EXPECT_EQ(state.snapshot.turn, turn + 1);
  EXPECT_FALSE(env.wisdom_armed);
  EXPECT_FALSE(env.wisdom_view);
  EXPECT_EQ(env.decisions_since_commit, 0u);
  // The wisdom and the command make two decisions; the refused index is not counted among them.
  EXPECT_EQ(env.decisions_by_phase[2] + env.decisions_by_phase[3], 2u);
}

// A two-option story lands as turn 30 begins: option 1 (the default) raises speed, option 2
// stamina.
SimState before_story() {
  EventOutcome speed, stamina;
  speed.stats[0] = 5;
  stamina.stats[1] = 7;
  EventOptionStats story;
  story.event_id = 4242;
  story.choices = 2;
  story.default_option = 1;
  story.options = {{1, {speed}}, {2, {stamina}}};
  SimDeckTable deck;
  // The story is scheduled for turn 30 and the state starts at 29, so one step is enough to run
  // into it.
  deck.scheduled_events = {{story, 30, 3, false}};
  SimState state = sample_state(29);
  state.scenario_tables = std::make_shared<const SimDeckTable>(deck);
  return state;
}

// The command is simulated once, found to need a choice and held back; the answer then runs the
// same command again with the choice filled in. The loop covers both ways of answering: the
// environment's own choice and an explicit index.
TEST(GmEnv, AStepThatMeetsAnOpenEventWaitsForItsChoiceAndIsSimulatedAgain) {
  const SimWorld plain;
  for (const bool own : {false, true}) {
    SimState state = before_story();
    const SimSnapshot before = state.snapshot;
    GmEnv env;
    gm_env_reset(env, plain, state);
    ASSERT_EQ(env.phase, GmPhase::Command);
    ASSERT_TRUE(gm_env_act(env, plain, state, kGmRestIndex));
    ASSERT_EQ(env.phase, GmPhase::Event);
    EXPECT_EQ(state.snapshot, before);  // nothing is committed while the choice waits
    // One index opens for each of the story's two options, starting at kGmEventIndex.
    EXPECT_EQ(mask_indices(gm_env_mask(env, plain, state)),
              (std::vector<u64>{kGmEventIndex, kGmEventIndex + 1}));
    if (own) {
      gm_env_own_choice(env, plain, state);
    } else {
      // The story has no third option. The refusal must leave the pending step intact, since the
      // next line still answers it.
      EXPECT_FALSE(gm_env_act(env, plain, state, kGmEventIndex + 2));
      ASSERT_TRUE(gm_env_act(env, plain, state, kGmEventIndex + 1));
    }
    EXPECT_EQ(env.steps_committed, 1u);
    EXPECT_EQ(env.event_choices, 1u);
    EXPECT_FALSE(env.pending);
    EXPECT_EQ(state.snapshot.turn, 30);
    // The environment's own choice takes the default option, 5 speed, while the second index takes
    // 7 stamina. Exactly one of the two may show, so the held-back simulation leaves no trace.
    EXPECT_EQ(state.snapshot.stats[0] - before.stats[0], own ? 5 : 0) << own;
    EXPECT_EQ(state.snapshot.stats[1] - before.stats[1], own ? 0 : 7) << own;
  }
}

}  // namespace
}  // namespace velmor::engines
