/*
 * Steps small hand-built careers through the simulator and compares the result with numbers worked
 * out from the fixture. sample_state() gives a career at turn 20 with its own card tables. A test
 * changes the fields it cares about, hands the state to sim_step with a world and choices, and
 * reads the outcome from that same state. Choices can force an outcome; empty ones leave it to
 * draws that follow the seed and stream held in the state, so tests of odds loop over streams and
 * accept a wide band. Later groups add rule bits, recorded outcomes or condition odds to the
 * world.
 */
#include "engines/simulator/sim_step.h"

#include <thread>

#include "engines/simulator/legal_actions.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

constexpr SimAction kRest{SimActionKind::rest};
constexpr SimAction kOuting{SimActionKind::outing};
constexpr SimAction kRace{SimActionKind::race};
constexpr SimAction kInfirmary{SimActionKind::infirmary};
constexpr SimAction kPalOuting{SimActionKind::pal_outing};

// The training index is the third field; the second, left at 0 here, is the one a slot race fills
// with its slot.
SimAction training(u64 index, u8 goddess = 0) {
  return {SimActionKind::training, 0, index, goddess};
}

// Cards that give nothing of their own: each training raises its stat by 10 at every level, pays 4
// skill points and costs 20 energy, so that every dealt turn trains alike.
SimCardTable training_board_tables() {
  SimCardTable cards;
  TrainingTable& t = cards.training;
  t.base_stats.assign(30 * 5, 0);
  // The table is flat: 30 values for each training, made of six levels of five stats. Training 2
  // at level 3 starts at 60 + 15 = 75, and its own stat is entry 77. The other entries stay 0.
  for (std::size_t c = 0; c < 5; ++c) {
    for (std::size_t level = 0; level < 6; ++level) t.base_stats[30 * c + 5 * level + c] = 10;
  }
  t.base_sp.assign(5, 4);
  // Energy and failure hold one value for each of the 5 x 6 pairs of training and level, so
  // filling them evenly makes the level irrelevant.
  t.base_energy.assign(30, -20);
  t.fail_base.assign(30, 800);  // trainings fail more the lower the energy
  return cards;
}

// A small career at turn 20: two cards on the speed training, a pal card with outings.
SimState sample_state() {
  SimState state;
  SimSnapshot& s = state.snapshot;
  s.turn = 20;
  s.stats = {300, 250, 200, 180, 150};
  s.vital = 60;
  s.skill_point = 120;
  s.support_card_ids = {10001, 10002, 30137, 0, 0, 0};
  // The first two cards stand on training 0 and the pal card on training 3. The empty card places
  // hold 5, one past the last training, so that they join none.
  s.card_training_slot = {0, 0, 3, 5, 5, 5};
  s.eval_target_ids = {1, 2, 3};
  s.evaluations = {40, 95, 20};
  for (std::size_t slot = 0; slot < kStatCount; ++slot) {
    SimTraining& t = s.trainings[slot];
    t.command_id = 101 + static_cast<i64>(slot);
    // Five stats come first, then skill points, then energy. The next lines give each training its
    // own stat: training 2 shows 12 for stat 2, with a bonus of 2 kept apart and added when the
    // training is applied.
    t.gains = {0, 0, 0, 0, 0, 4, -20};
    t.gains[slot] = 10 + static_cast<i64>(slot);
    t.bonus_gains[slot] = 2;
    t.failure_rate = 18;
  }
  state.card_unlocked = {0, 0, 1, 0, 0, 0};
  state.pal_outings_left = {0, 0, 3, 0, 0, 0};
  // The values cover a middling level, zero, more than the top level needs, a near miss and a
  // negative number.
  state.facility_points = {45, 0, 130, 29, -5};
  state.rng_seed = 4242;
  // Seed and stream together fix every draw of a step. Tests that need other luck change the
  // stream alone.
  state.rng_stream = 3;
  state.support_tables = std::make_shared<const SimCardTable>(training_board_tables());
  state.scenario_tables = std::make_shared<const SimDeckTable>(SimDeckTable{15});
  return state;
}

// Nothing is forced and no option is picked, so outcomes come from the state's own random stream.
SimStepInput drawn_choices() { return {}; }

// The odd last_result and the extra step event are there to be lost: a step that cleared its
// per-step fields before looking at the finished flag would break the equality.
TEST(SimStep, FinishedStateIsLeftAlone) {
  SimState state = sample_state();
  state.finished = 1;
  state.last_result = 7;
  state.step_events.push_back({});
  const SimState before = state;
  sim_step({}, state, training(0), drawn_choices());
  EXPECT_EQ(state, before);
}

// Speed gains 10 shown plus 2 bonus, so 300 becomes 312. Skill points rise by 4 and energy falls
// by 20. The two cards on this training gain 7 bond each, with 95 held at 100, while the pal card
// on training 3 stays at 20.
TEST(SimStep, TrainingAppliesTheShownGainsAndBondsOfItsCards) {
  SimState state = sample_state();
  SimStepInput choices;
  choices.training_failure_mode = OutcomeMode::no;
  sim_step({}, state, training(0), choices);
  const SimSnapshot& s = state.snapshot;
  EXPECT_EQ(s.stats, (std::array<i64, 5>{312, 250, 200, 180, 150}));
  EXPECT_EQ(s.skill_point, 124);
  EXPECT_EQ(state.skill_points_earned, 4);
  EXPECT_EQ(s.vital, 40);
  EXPECT_EQ(s.evaluations, (std::vector<i64>{47, 100, 20}));  // the bond stops at 100
  EXPECT_EQ(s.turn, 21);
  EXPECT_EQ(state.action_counts[0], 1);
  EXPECT_EQ(state.action_counts[7], 1);

  // Condition 8 doubles the bond gain: 40 rises by 14 instead of 7.
  SimState charmed = sample_state();
  charmed.snapshot.chara_effect_ids = {8};
  sim_step({}, charmed, training(0), choices);
  EXPECT_EQ(charmed.snapshot.evaluations[0], 54);
}

// Stats and bonds are compared with a fresh fixture. Counter 1 counts the failures, which the
// drawn test below relies on.
TEST(SimStep, FailedTrainingGainsNothing) {
  SimState state = sample_state();
  SimStepInput choices;
  choices.training_failure_mode = OutcomeMode::yes;
  sim_step({}, state, training(2), choices);
  EXPECT_EQ(state.snapshot.stats, sample_state().snapshot.stats);
  EXPECT_EQ(state.snapshot.evaluations, sample_state().snapshot.evaluations);
  EXPECT_EQ(state.action_counts[1], 1);
}

// Each stream is used twice: once with a rate above 100, which has to fail every time, and once
// with the fixture's 18 per cent, which is counted. The state is rebuilt in between, so the first
// step cannot influence the second.
TEST(SimStep, DrawnFailureFollowsTheFailureRate) {
  int failures = 0;
  for (u32 stream = 0; stream < 400; ++stream) {
    SimState state = sample_state();
    state.rng_stream = stream;
    state.snapshot.trainings[1].failure_rate = 250;  // clamped to certain failure
    sim_step({}, state, training(1), drawn_choices());
    EXPECT_EQ(state.action_counts[1], 1);
    state = sample_state();
    state.rng_stream = stream;
    sim_step({}, state, training(0), drawn_choices());
    failures += static_cast<int>(state.action_counts[1]);
  }
  EXPECT_GT(failures, 40);  // 18 per cent of 400 is 72
  EXPECT_LT(failures, 110);
}

// From the fixture's points, 45 give level 2, 130 give the top level 5, and 0, 29 and -5 all give
// level 1. The levels are written for the turn that follows the step.
TEST(SimStep, FacilityPointsSetTheComingLevels) {
  SimState state = sample_state();
  sim_step({}, state, kRest, drawn_choices());
  EXPECT_EQ(state.facility_levels, (std::array<i64, 5>{2, 1, 5, 1, 1}));

  // Turn 36 leads into the summer camp, and there the same points leave all five levels at 1.
  SimState camp_eve = sample_state();
  camp_eve.snapshot.turn = 36;
  sim_step({}, camp_eve, kRest, drawn_choices());
  EXPECT_EQ(camp_eve.facility_levels, (std::array<i64, 5>{1, 1, 1, 1, 1}));
}

TEST(SimStep, MissedFanTargetEndsTheCareerBeforeTheAction) {
  struct Row {
    OutcomeMode mode;
    i64 fans;
    bool fails;
  };
  // In the draw rows the fans are held against the 1000 due at turn 20, and reaching it exactly is
  // enough. The 5000 of turn 40 is not asked for yet, or the second row would fail. The forced
  // modes ignore the fans: 5000 still fails and 0 still passes.
  for (const Row row : {Row{OutcomeMode::draw, 999, true}, Row{OutcomeMode::draw, 1000, false},
                        Row{OutcomeMode::no, 5000, true}, Row{OutcomeMode::yes, 0, false}}) {
    SimState state = sample_state();
    state.fan_targets = {{20, 1000}, {40, 5000}};
    state.snapshot.fans = row.fans;
    SimStepInput choices;
    choices.target_check_mode = row.mode;
    sim_step({}, state, kRest, choices);
    EXPECT_EQ(state.failed == 1, row.fails) << row.fans;
    // A failed check leaves the turn at 20 because the requested rest is not carried out.
    EXPECT_EQ(state.snapshot.turn, row.fails ? 20 : 21);
  }
  // With the races rule on, the same target at the same turn does not end the career in this step.
  SimState racing = sample_state();
  racing.fan_targets = {{20, 1000}};
  sim_step({rule_bit::races}, racing, kRest, drawn_choices());
  EXPECT_EQ(racing.failed, 0);
}

// Conditions 3 and 6 go, while 102 and 7 stay and keep their order.
TEST(SimStep, InfirmaryCuresTheCurableConditions) {
  SimState plain = sample_state();
  plain.snapshot.chara_effect_ids = {3, 102, 6, 7};
  sim_step({}, plain, kInfirmary, drawn_choices());
  EXPECT_EQ(plain.snapshot.chara_effect_ids, (std::vector<i64>{102, 7}));

  int cured_4 = 0;
  // Under the draw rule the cure of condition 4 is a matter of odds. Condition 7 has to survive
  // each time, so a list of one entry means that 4 was cured.
  for (u32 stream = 0; stream < 400; ++stream) {
    SimState state = sample_state();
    state.rng_stream = stream;
    state.snapshot.chara_effect_ids = {4, 7};
    state.snapshot.support_card_ids[2] = 10003;  // no pal condition in the way
    sim_step({rule_bit::infirmary_draw}, state, kInfirmary, drawn_choices());
    EXPECT_EQ(state.snapshot.chara_effect_ids.back(), 7);
    cured_4 += state.snapshot.chara_effect_ids.size() == 1 ? 1 : 0;
  }
  EXPECT_GT(cured_4, 220);  // 0.65 of 400 is 260
  EXPECT_LT(cured_4, 300);
}

// Slots 1 and 2 tie with three outings each and the lower slot is spent, going from 3 to 2. Its
// bond of 95 rises to the cap of 100.
TEST(SimStep, PalOutingSpendsTheFullestSlot) {
  SimState state = sample_state();
  state.card_unlocked = {0, 1, 1, 0, 0, 0};
  state.pal_outings_left = {0, 3, 3, 0, 0, 0};
  SimStepInput choices;
  choices.pal_slot = 0;  // no outings left: ignored
  sim_step({}, state, kPalOuting, choices);
  EXPECT_EQ(state.pal_outings_left, (std::array<i64, 6>{0, 2, 3, 0, 0, 0}));
  EXPECT_EQ(state.snapshot.evaluations[1], 100);

  // Spending the only outing left also locks the card again, so no pal outing is on offer
  // afterwards.
  SimState last = sample_state();
  last.pal_outings_left[2] = 1;
  sim_step({}, last, kPalOuting, drawn_choices());
  EXPECT_EQ(last.card_unlocked[2], 0);
  EXPECT_EQ(last.snapshot.evaluations[2], 20);  // the last outing gives no bond
  EXPECT_FALSE(outing_available(last));
}

// Each row asks for an action and names the one that is played. A request that is legal stays as
// it is; otherwise the race comes before rest, as the forced training shows at turn 20, where a
// race is possible, and at turn 10, where it is not.
TEST(LegalActions, IllegalRequestsResolveByTheFixedOrder) {
  struct Row {
    const char* name;
    i64 turn;
    u8 forced;
    SimAction requested;
    SimAction expected;
  };
  const std::vector<Row> rows = {
      {"a target race turn allows only the race", 30, 0, training(1), kRace},
      {"camp has no rest: a race instead", 38, 0, kRest, kRace},
      {"before racing opens camp rest gives the outing", 12, 0, kRest, kRest},
      {"a forced training turns others into a race", 20, 3, training(0), kRace},
      {"without a race, rest", 10, 3, training(0), kRest},
      {"no infirmary without a condition", 20, 0, kInfirmary, kRace},
      {"goddess asked while unusable: the plain entry", 20, 0, training(4, 1), training(4)},
  };
  for (const Row& row : rows) {
    SimState state = sample_state();
    state.snapshot.turn = row.turn;
    state.forced_training = row.forced;
    // This makes turn 30 the target race turn of the first row. The other rows play on other turns
    // and are not touched by it.
    state.no_placement_turns = {30};
    EXPECT_EQ(resolve_step_action(legal_actions({}, state), row.requested), row.expected)
        << row.name;
  }
  // The same request for rest is answered differently on two turns: at 70 it is kept, at 62 it
  // becomes an outing.
  SimState camp = sample_state();
  camp.snapshot.turn = 70;
  camp.card_unlocked = {};
  EXPECT_EQ(resolve_step_action(legal_actions({1, 1}, camp), kRest), kRest);  // no fan target
  camp.snapshot.turn = 62;
  EXPECT_EQ(resolve_step_action(legal_actions({1, 1}, camp), kRest), kOuting);
}

// The whole list is compared, so order counts as well as content: a policy that picks by position
// would break if entries moved.
TEST(LegalActions, GoddessCopiesFollowThePlainEntries) {
  SimState state = sample_state();
  state.snapshot.spirit_ids[15] = 9;
  state.snapshot.chara_effect_ids = {2};
  // A race slot is listed only when its flag is set: slot 0 is left out and slot 2 appears.
  state.race_slots[0].target_flag = 0;
  state.race_slots[2].target_flag = 1;
  const std::vector<SimAction> list = legal_actions({rule_bit::races}, state);
  std::vector<SimAction> expected;
  // The five trainings, rest, outing and race come as one block of eight, followed by the same
  // eight with the goddess.
  for (u8 goddess : {0, 1}) {
    for (u64 k = 0; k < 5; ++k) expected.push_back(training(k, goddess));
    for (SimAction a : {kRest, kOuting, kRace}) {
      a.use_goddess = goddess;
      expected.push_back(a);
    }
  }
  // The later entries pair up instead: each is followed at once by its own goddess copy, which
  // brings the list to 16 + 6 = 22 entries.
  for (SimAction a : {kInfirmary, kPalOuting, SimAction{SimActionKind::slot_race, 2}}) {
    expected.push_back(a);
    a.use_goddess = 1;
    expected.push_back(a);
  }
  EXPECT_EQ(list, expected);

  // An active effect is enough to rule the goddess out. It is cleared before the second check, so
  // that there only the spirit id, 16 in place of 9, can be the reason.
  state.snapshot.venus_active_effects = {{9040, 401, 18, 21}};
  EXPECT_FALSE(goddess_wisdom_usable(state));
  state.snapshot.spirit_ids[15] = 16;
  state.snapshot.venus_active_effects.clear();
  EXPECT_FALSE(goddess_wisdom_usable(state));
}

// An action for every turn that the simulator plays without races.
SimAction career_action(const SimState& state) {
  const i64 turn = state.snapshot.turn;
  // The choice depends on the state alone, so equal states ask for equal actions. Turn 8 trains 8
  // % 5 = 3 and turn 7 trains (7 + 2) % 5 = 4. Rest is replaced by an outing in camp, where
  // resting is not legal.
  switch (turn % 4) {
    case 0: return training(static_cast<u64>(turn % 5));
    case 1: return career::is_summer_camp(turn) ? kOuting : kRest;
    case 2: return outing_available(state) ? kPalOuting : kOuting;
    default: return training(static_cast<u64>((turn + 2) % 5));
  }
}

// The state is taken by value, so the caller's career is left as it was. Play starts from turn 1
// whatever turn the state held, and the loop relies on sim_step to set the finished flag.
SimState play_career(SimState state) {
  state.snapshot.turn = 1;
  while (state.finished == 0) {
    sim_step({}, state, career_action(state), drawn_choices());
  }
  return state;
}

TEST(SimStep, ClonesSteppedAlikeEndAlikeAndLeaveTheirSource) {
  SimState source = sample_state();
  // A leftover step event gives the clones something to drop or copy, and the comparison with
  // before shows that the source keeps it.
  source.step_events.push_back({});
  const SimState before = source;
  SimState a = clone_sim_state(source);
  SimState b = clone_sim_state(source);
  sim_step({}, a, training(0), drawn_choices());
  sim_step({}, b, training(0), drawn_choices());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, source);
  EXPECT_EQ(source, before);
  // The pointers are compared, not the contents: a clone shares the constant card tables instead
  // of copying them.
  EXPECT_EQ(a.support_tables, source.support_tables);

  // Each thread works on its own element and the vector is not resized meanwhile, so the captured
  // references stay valid. The tables are the part the threads share.
  std::vector<SimState> branches(8, clone_sim_state(source));
  {
    // The inner block matters: the threads join when this vector is destroyed, before the branches
    // are compared and the use count is read.
    std::vector<std::jthread> threads;
    for (SimState& branch : branches) {
      threads.emplace_back([&branch] { branch = play_career(std::move(branch)); });
    }
  }
  for (const SimState& branch : branches) EXPECT_EQ(branch, branches.front());
  EXPECT_EQ(source.support_tables.use_count(), 12);  // source, before, a, b, eight branches
}

// The schedule trains on 38 of the turns 1 to 78, which leaves room above the bound of 30. A
// career ends with the turn counter at 79.
TEST(SimStep, WholeCareerRepeats) {
  const SimState start = sample_state();
  const SimState first = play_career(start);
  EXPECT_EQ(first, play_career(start));
  EXPECT_EQ(first.snapshot.turn, 79);
  EXPECT_EQ(first.failed, 0);
  EXPECT_GT(first.action_counts[0], 30);

  // Only the stream differs from the first career, so a difference in stats has to come from the
  // draws.
  SimState other_luck = sample_state();
  other_luck.rng_stream = 4;
  EXPECT_NE(play_career(other_luck).snapshot.stats, first.snapshot.stats);
}

}  // namespace
}  // namespace velmor::engines

namespace velmor::engines {
namespace {

// The low byte marks that a pick was made and the high byte holds the option. pick(0) is therefore
// 1 and pick(1) is 257, and the first option differs from 0, which stands for no pick.
constexpr u16 pick(u8 option_index) { return static_cast<u16>(1 | (option_index << 8)); }

// Mood starts at 4 so that a fall of one or of three levels can be seen. The rate is set on
// training 1 only; the other trainings keep 18.
SimState failing_state(u32 stream, i64 failure_rate) {
  SimState state = sample_state();
  state.rng_stream = stream;
  state.snapshot.motivation = 4;
  state.snapshot.trainings[1].failure_rate = failure_rate;
  state.snapshot.support_card_ids[2] = 10003;  // no pal condition in the way
  return state;
}

// The failure itself is forced, so the rate in the state no longer decides whether the training
// fails, only how the failure turns out.
SimStepInput failing_choices(u16 event_pick) {
  SimStepInput choices;
  choices.training_failure_mode = OutcomeMode::yes;
  choices.event_picks[0] = event_pick;
  return choices;
}

// The loss is the signed sum over all five stats against a fresh fixture, so a gain in one stat
// would offset a loss in another.
i64 stat_loss(const SimState& state) {
  i64 loss = 0;
  for (std::size_t i = 0; i < kStatCount; ++i) {
    loss += sample_state().snapshot.stats[i] - state.snapshot.stats[i];
  }
  return loss;
}

// Stat 1 falls from 250 to 245, and a total loss of 5 shows that nothing else paid. Mood falls
// from 4 to 3.
TEST(FailureOutcome, MildFailureCostsTheTrainedStatAndMood) {
  const SimWorld world{rule_bit::failure_outcomes};
  SimState state = failing_state(1, 10);
  sim_step(world, state, training(1), failing_choices(pick(0)));
  EXPECT_EQ(state.snapshot.stats[1], 245);
  EXPECT_EQ(stat_loss(state), 5);
  EXPECT_EQ(state.snapshot.motivation, 3);
  ASSERT_EQ(state.step_events.size(), 1U);
  EXPECT_EQ(state.step_events[0].chosen_index, 0);
  EXPECT_EQ(state.step_events[0].context.story_id, 500000713);

  // A failed training 4 costs no stat and brings energy from 60 to 65.
  SimState wits = failing_state(1, 90);
  sim_step(world, wits, training(4), failing_choices(0));
  EXPECT_EQ(wits.snapshot.vital, 65);
  EXPECT_EQ(stat_loss(wits), 0);

  // A pick outside the offered options is counted as invalid and the first option is played in its
  // place.
  SimState unasked = failing_state(1, 10);
  sim_step(world, unasked, training(1), failing_choices(pick(4)));  // option 5 is not offered
  EXPECT_EQ(unasked.invalid_picks, 1U);
  EXPECT_EQ(unasked.step_events[0].chosen_index, 0);
}

TEST(FailureOutcome, SecondOptionEscapesOrFailsMildlyOrSeverely) {
  const SimWorld world{rule_bit::failure_outcomes};
  int severe = 0;
  int escaped = 0;
  for (u32 stream = 0; stream < 300; ++stream) {
    SimState state = failing_state(stream, 60);
    sim_step(world, state, training(1), failing_choices(pick(1)));
    const i64 loss = stat_loss(state);
    const SimSnapshot& s = state.snapshot;
    // The total loss tells the three outcomes apart: 30 is severe, 0 an escape and 10 mild. Each
    // has its own mark as well: condition 6 with mood down to 1, condition 10, or mood down to 3.
    if (loss == 30) {
      ++severe;
      EXPECT_EQ(s.motivation, 1);
      EXPECT_EQ(s.chara_effect_ids, (std::vector<i64>{6}));
    } else if (loss == 0) {
      ++escaped;
      EXPECT_EQ(s.chara_effect_ids, (std::vector<i64>{10}));
    } else {
      EXPECT_EQ(loss, 10);
      EXPECT_EQ(s.stats[1], 240);
      EXPECT_EQ(s.motivation, 3);
    }
  }
  // Severe with 0.0658 * 6 + 0.0529 = 0.448; a fifth of the rest escape.
  EXPECT_GT(severe, 105);
  // 0.448 of 300 is about 134.
  EXPECT_LT(severe, 165);
  // The 166 or so that are not severe give about 33 escapes.
  EXPECT_GT(escaped, 15);
  EXPECT_LT(escaped, 50);
}

TEST(RestRecovery, RestoresThirtyFiftyOrSeventy) {
  std::array<int, 3> seen{};
  for (u32 stream = 0; stream < 300; ++stream) {
    SimState state = sample_state();
    state.rng_stream = stream;
    // Starting at 10 keeps even the gain of 70 below the cap of 100, so the gain can be read back
    // exactly.
    state.snapshot.vital = 10;
    sim_step({rule_bit::rest_recovery}, state, kRest, drawn_choices());
    const i64 gain = state.snapshot.vital - 10;
    ASSERT_TRUE(gain == 30 || gain == 50 || gain == 70) << gain;
    // Gains of 30, 50 and 70 map to 0, 1 and 2. The assertion above keeps other gains from
    // indexing outside the array.
    ++seen[static_cast<std::size_t>((gain - 30) / 20)];
  }
  // The expected counts in 300 rests are about 48, 173 and 79.
  EXPECT_GT(seen[0], 25);   // 81 of 504
  EXPECT_GT(seen[1], 150);  // 291 of 504
  EXPECT_GT(seen[2], 50);   // 132 of 504

  // Even the smallest gain would pass the cap from 95.
  SimState full = sample_state();
  full.snapshot.vital = 95;
  sim_step({rule_bit::rest_recovery}, full, kRest, drawn_choices());
  EXPECT_EQ(full.snapshot.vital, 100);
}

}  // namespace
}  // namespace velmor::engines

namespace velmor::engines {
namespace {

ResidualOutcome vital_outcome(i64 vital, i64 motivation = 0) {
  ResidualOutcome o;
  o.vital = vital;
  o.motivation = motivation;
  return o;
}

// Rests at turn 20 recorded three ways: the nearest recorded energy wins.
std::shared_ptr<const GmResiduals> rest_residuals() {
  auto r = std::make_shared<GmResiduals>();
  // Row 1 was recorded at energy 15 and gives 40; row 2 was recorded at 80 and gives 70, one mood
  // level and 250 fans.
  r->outcomes = {vital_outcome(10), vital_outcome(40), vital_outcome(70, 1)};
  r->vital_before = {-1, 15, 80};
  r->stat_sum_before = {-1, -1, -1};
  r->source_turn = {20, 20, 20};
  r->fans = {0, 0, 250};
  // The link pool at turn 20 offers all three rows, the plain pool only row 2. The deck decides
  // which pool is used, so the result shows which one was read.
  r->link_pools[2][20] = {0, 1, 2};
  r->pools[2][20] = {2};
  r->mood[1][2] = {0, 0, 10, 0, 0};  // another kind, enough to be trusted
  return r;
}

TEST(TurnEvent, DrawsTheRowRecordedNearestTheTrainee) {
  const SimWorld world{.residuals = rest_residuals()};
  SimState low = sample_state();  // card 30137 in the deck: the link pools
  low.snapshot.vital = 20;
  sim_step(world, low, kRest, drawn_choices());
  // At energy 20, row 1 is 5 away and row 2 is 60 away, so 20 + 40 = 60.
  EXPECT_EQ(low.snapshot.vital, 60);  // row 1 (recorded at 15) unless all five draws missed it
  EXPECT_EQ(low.last_result, 2);
  EXPECT_EQ(low.last_event, 1);

  // Without card 30137 the plain pool is read, and it can only give row 2: 60 + 70 is cut to 100.
  SimState plain = sample_state();
  plain.snapshot.support_card_ids[2] = 10003;
  plain.snapshot.motivation = 2;
  sim_step(world, plain, kRest, drawn_choices());
  EXPECT_EQ(plain.snapshot.vital, 100);
  EXPECT_EQ(plain.snapshot.fans, 250);
  // No mood rows at 2 anywhere, so the row's +1 applies; the drift from 3 borrows the rows of
  // all kinds, which stay at 3.
  EXPECT_EQ(plain.snapshot.motivation, 3);

  SimState untrained = sample_state();  // no row for trainings: only the caps
  untrained.snapshot.stats = {0, 1300, 5, 5, 5};
  sim_step(world, untrained, training(4), SimStepInput{.training_failure_mode = OutcomeMode::yes});
  // Stats are brought into the range 1 to 1200 even though no recorded row was applied.
  EXPECT_EQ(untrained.snapshot.stats, (std::array<i64, 5>{1, 1200, 5, 5, 5}));
  EXPECT_EQ(untrained.last_result, kNoStepResult);
}

// Rows are indexed by kind and by mood minus one, and a column is the mood that follows. Kind 0
// has 12 observations and is used as it stands. Kind 3 has one, so the rows of all kinds are added
// up: 9 + 1 = 10 in the middle. A kind and mood outside the table give all zeros.
TEST(TurnEvent, MotivationWeightsBorrowWhenARowIsThin) {
  GmResiduals r;
  r.mood[0][2] = {0, 1, 9, 2, 0};
  r.mood[3][2] = {0, 0, 1, 0, 0};
  EXPECT_EQ(motivation_change_weights(r, 0, 3), (std::array<double, 5>{0, 1, 9, 2, 0}));
  EXPECT_EQ(motivation_change_weights(r, 3, 3), (std::array<double, 5>{0, 1, 10, 2, 0}));
  EXPECT_EQ(motivation_change_weights(r, 40, 9), (std::array<double, 5>{}));

  r.global = true;
  // Moving from mood 2 to mood 4 shifts the weights by two columns, so the 8 and 4 land on the
  // last two.
  r.mood[1][1] = {0, 8, 4, 0, 0};  // 2 to 2 and 2 to 3, shifted onto 4 to 4 and 4 to 5
  EXPECT_EQ(motivation_change_weights(r, 1, 4), (std::array<double, 5>{0, 0, 0, 8, 4}));
}

TEST(TurnEvent, SlowMoodNeverDriftsUp) {
  auto r = std::make_shared<GmResiduals>(*rest_residuals());
  // From mood 2 all the weight lies on 5, so a drift that was let through would show at once.
  // Condition 5 holds the mood at 2. The shared residuals are constant, which is why the test
  // edits a copy.
  r->mood[2][1] = {0, 0, 0, 0, 20};
  for (u32 stream = 0; stream < 20; ++stream) {
    SimState state = sample_state();
    state.rng_stream = stream;
    state.snapshot.motivation = 2;
    state.snapshot.chara_effect_ids = {5};
    sim_step({.residuals = r}, state, kOuting, drawn_choices());
    EXPECT_EQ(state.snapshot.motivation, 2);
  }
}

TEST(SimStep, WholeCareerOnRecordedOutcomesRepeats) {
  const SimWorld world{.modelled = rule_bit::rest_recovery | rule_bit::failure_outcomes,
                       .residuals = rest_residuals()};
  SimState start = sample_state();
  // The local play function keeps the turn it is given, unlike play_career, so the start has to be
  // set here.
  start.snapshot.turn = 1;
  auto play = [&world](SimState state) {
    while (state.finished == 0) sim_step(world, state, career_action(state), drawn_choices());
    return state;
  };
  const SimState first = play(start);
  EXPECT_EQ(first, play(start));
  EXPECT_EQ(first.snapshot.turn, 79);
}

}  // namespace
}  // namespace velmor::engines

namespace velmor::engines {
namespace {

TEST(Conditions, ComeAndGoByTheOddsOfTheTurnsKind) {
  SimWorld world;
  // Each entry holds a condition, the odds of catching it and the odds of losing it. Odds of 0 and
  // 1 make the outcome certain without forcing any draw.
  world.condition_rules = {{'O', {{3, 1.0, 0.0}, {6, 0.0, 0.0}}},
                           {'T', {{2, 0.0, 1.0}, {9, 1.0, 0.0}}}};
  SimState outing = sample_state();
  outing.snapshot.support_card_ids[2] = 10003;
  outing.snapshot.chara_effect_ids = {2};
  sim_step(world, outing, kOuting, drawn_choices());
  EXPECT_EQ(outing.snapshot.chara_effect_ids, (std::vector<i64>{2, 3}));

  // Continuing from the outing, the training rules cure 2 and bring 9, while 3 has no entry among
  // them and stays.
  SimState trained = outing;
  sim_step(world, trained, training(0), SimStepInput{.training_failure_mode = OutcomeMode::no});
  EXPECT_EQ(trained.snapshot.chara_effect_ids, (std::vector<i64>{3, 9}));

  // An outing in camp removes 1 and 6, although the outing rules give 6 no chance of a cure. Nor
  // does 3 appear, which those rules would bring for certain.
  SimState camp = outing;
  camp.snapshot.turn = 38;
  camp.snapshot.chara_effect_ids = {1, 6, 102, 9};
  sim_step(world, camp, kOuting, drawn_choices());
  EXPECT_EQ(camp.snapshot.chara_effect_ids, (std::vector<i64>{102, 9}));
}

TEST(Conditions, PalConditionLastsItsDrawnTurns) {
  int streams_with = 0;  // about 0.015 a turn: more than half the streams see it
  for (u32 stream = 0; stream < 200; ++stream) {
    SimState state = sample_state();
    state.rng_stream = stream;
    state.snapshot.turn = 2;
    int steps_with = 0;
    i64 drawn = 0;
    // A new condition is looked for only before turn 60, but one that has begun is followed to its
    // end. At most six turns then fit before the career is over, so the finish cannot cut the
    // count short.
    while (state.finished == 0 && (steps_with > 0 || state.snapshot.turn < 60)) {
      sim_step({}, state, kOuting, drawn_choices());
      const bool has = std::count(state.snapshot.chara_effect_ids.begin(),
                                  state.snapshot.chara_effect_ids.end(), 102) == 1;
      // The drawn length is read on the first step that shows the condition, and that step already
      // counts as one of its turns.
      if (has && steps_with == 0) drawn = state.condition_102_turns;
      if (has) ++steps_with;
      if (!has && steps_with > 0) break;
    }
    if (steps_with == 0) continue;
    ++streams_with;
    ASSERT_GE(drawn, 2);
    ASSERT_LE(drawn, 6);
    EXPECT_EQ(steps_with, drawn) << stream;
  }
  // At 0.015 a turn, 58 turns miss it with a chance of about 0.42, so some 117 of the 200 streams
  // should see it.
  EXPECT_GT(streams_with, 80);
}

}  // namespace
}  // namespace velmor::engines
