/*
 * Checks the forecast of a training turn: stat gains, energy cost and failure rate for each of the
 * five trainings. speed_table supplies a small table whose numbers can be multiplied by hand, and
 * Trainee holds the other inputs and passes them to training_gain_model as one view. Each test
 * changes a field or a table cell and forecasts again, so a change stays in force until it is
 * reset. raw_gains is the result before conditions and the halving at 1200, gains the result after
 * them.
 */
#include "brain_fixture.h"
#include "engines/brain/training_gain_model.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// One card row (card id 30001, a speed card) and base gains of 10 speed and 4 power at every
// facility level of the speed training.
TrainingTable speed_table() {
  TrainingTable t;
  // Card ids map to table rows; row 0 means no card, so its effects are all zero.
  t.card_index.assign(30002, 0);
  t.card_index[30001] = 1;
  t.ctype = {6, 0};
  t.rarity = {0, 0};
  t.level_exp = {0, 100, 1000};
  t.level_cols = 3;
  t.fb = {0, 20};
  t.train = {0, 10};
  t.mood = {0, 0};
  t.statb = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  t.growth_rows = 1;
  // Five trainings of six levels with five stats each: a cell is 5 * (6 * training + level) +
  // stat. The speed training alone is filled. Its power gain is 5 at level 1 and 9 at level 5,
  // which shows the level that was read.
  t.base_stats.assign(150, 0);
  for (i64 level = 0; level < 6; ++level) {
    t.base_stats[static_cast<size_t>(5 * level)] = 10;
    t.base_stats[static_cast<size_t>(5 * level + 2)] = 4 + level;
  }
  t.base_sp = {2, 2, 2, 2, 2};
  t.base_energy.assign(30, -20);
  t.fail_base.assign(30, 500);
  t.energy_cut = {0, 50};
  return t;
}

struct Trainee {
  Ints stats{300, 300, 300, 300, 300}, caps{1200, 1200, 1200, 1200, 1200}, conditions{};
  // The one card stands on training 0; 5 lies past the last training, so the empty card places are
  // nowhere. Bond 80 is the lowest that counts as friendship.
  Ints cards{30001, 0, 0, 0, 0, 0}, exp{0, 0, 0, 0, 0, 0}, targets{1}, bonds{80};
  Ints stacks{}, levels{1, 1, 1, 1, 1}, on{0, 5, 5, 5, 5, 5}, others{0, 0, 0, 0, 0};
  i64 turn = 20, vital = 60, motivation = 3;

  TrainingForecast forecast(const TrainingTable& t, TrainingOptions options = {}) const {
    // The values go in by position, and neighbours often share a type, so a swapped pair would
    // still compile.
    const TrainingView view{stats,  caps,   conditions, cards,      exp,    targets,
                            bonds,  stacks, levels,     on,         others, turn,
                            100101, vital,  100,        motivation, 0};
    return training_gain_model(view, t, options, {});
  }
};

TEST(TrainingGainModel, MultipliesTheCardsFriendshipEffectAndCrowd) {
  const TrainingTable t = speed_table();
  Trainee trainee;
  // (10 + 1) x friendship 1.2 x effect 1.1 x crowd 1.05 = 15.246
  TrainingForecast f = trainee.forecast(t);
  EXPECT_EQ(f.raw_gains[0][0], 15);
  EXPECT_EQ(f.gains[0][0], 15);
  EXPECT_EQ(f.gains[0][2], 6);  // floor(5 x 1.2 x 1.1 x 1.05)
  EXPECT_EQ(f.gains[0][6], -10) << "the card halves the energy cost";
  EXPECT_EQ(f.gains[1][6], -20) << "no card on stamina";

  // Without the 1.2 for friendship, 11 x 1.1 x 1.05 = 12.705, cut to 12.
  trainee.bonds = {79};
  EXPECT_EQ(trainee.forecast(t).raw_gains[0][0], 12) << "79 is below friendship";

  trainee.conditions = {4};
  f = trainee.forecast(t);
  EXPECT_GT(f.raw_gains[0][0], 0);
  EXPECT_EQ(f.gains[0][0], 0) << "the no-speed condition";
}

TEST(TrainingGainModel, HalvesGainsAboveTwelveHundred) {
  TrainingTable t = speed_table();
  Trainee trainee;
  trainee.cards = Ints(6, 0);
  trainee.levels = {2, 1, 1, 1, 1};
  trainee.stats = {1199, 300, 300, 300, 300};
  trainee.caps = {2000, 1200, 1200, 1200, 1200};
  // Cell 10 is speed at level 2 of the speed training. From 1199 the first point counts whole and
  // the other three are halved: 1 + floor(3 / 2) = 2. The cap of 2000 stays out of the way.
  t.base_stats[10] = 4;
  EXPECT_EQ(trainee.forecast(t).gains[0][0], 2);
  trainee.stats[0] = 1200;
  t.base_stats[10] = 1;
  // Half a point is cut to 0 unless half_round_up is set.
  EXPECT_EQ(trainee.forecast(t).gains[0][0], 0);
  EXPECT_EQ(trainee.forecast(t, {.half_round_up = true}).gains[0][0], 1);

  // Summer camp trains at level 5: its power gain is 4 + 5.
  trainee.turn = 37;
  EXPECT_EQ(trainee.forecast(t).raw_gains[0][2], 9);
  // One turn earlier the facility's own level 2 counts: 4 + 2.
  trainee.turn = 36;
  EXPECT_EQ(trainee.forecast(t).raw_gains[0][2], 6);
}

TEST(TrainingGainModel, FailureRisesAsEnergyFalls) {
  const TrainingTable t = speed_table();
  Trainee trainee;
  trainee.cards = Ints(6, 0);
  trainee.vital = 100;
  EXPECT_EQ(trainee.forecast(t).failure_rates[0], 0);
  // At full energy the base rate is 0, so the 2 comes from condition 6 alone.
  trainee.conditions = {6};
  EXPECT_EQ(trainee.forecast(t).failure_rates[0], 2);
  trainee.conditions = {};
  trainee.vital = 0;
  // min(500 x 100, 39600) / 400
  EXPECT_EQ(trainee.forecast(t).failure_rates[0], 99);
  EXPECT_EQ(trainee.forecast(t, {.fail_cap = 50, .exact_failure = true, .condition_failure = true})
                .failure_rates[0],
            50);
}

TEST(TrainingGainModel, ReadsEachTrainingsGainsAtTheTablesOwnLevelCount) {
  // Eleven level slots per training, as a scenario with summer camp slots lays them out: each
  // training's level-1 row gains its own stat only.
  constexpr i64 kLevels = 11;
  TrainingTable t = speed_table();
  // All three tables grow together, and their sizes are the only sign of the level count. Read
  // with six levels, training 1 at level 1 would start at cell 35 instead of 60 and gain nothing.
  t.base_stats.assign(5 * 5 * kLevels, 0);
  t.base_energy.assign(5 * kLevels, -20);
  t.fail_base.assign(5 * kLevels, 500);
  for (i64 c = 0; c < 5; ++c) t.base_stats[static_cast<size_t>(5 * (c * kLevels + 1) + c)] = 7;
  Trainee trainee;
  trainee.cards = Ints(6, 0);
  const TrainingForecast f = trainee.forecast(t);
  for (size_t c = 0; c < 5; ++c) {
    for (size_t s = 0; s < 5; ++s) EXPECT_EQ(f.raw_gains[c][s] > 0, s == c) << c << " " << s;
  }
}

}  // namespace
}  // namespace velmor::engines
