/*
 * Checks the race model's arithmetic on small hand-made models, from the runner's features through
 * the place distribution to the success chance of a goal, a re-run and the result classes.
 * small_model() and entrant() supply the common inputs, and a test that needs other values changes
 * its own copy. gm_race_outcome gives the plain result, and gm_race_model_predict adds the goal's
 * sharpening to it while keeping the plain chance in raw_success. The last tests cover the skill
 * table and the number of runners that a field is given.
 */
#include <cmath>
#include <numeric>

#include "engines/gm_race/field_model.h"
#include "engines/gm_race/race_model.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// A small model: every family scales the score alike, the rivals of every field weaken slot by
// slot.
GmRaceModel small_model() {
  GmRaceModel model;
  for (RaceFamily& f : model.families) f = {false, 0, 1.0, 0.5, 1.0, 0, 0.1, 2.0, 1.2};
  model.families[static_cast<std::size_t>(RaceFamilyId::goal0)].has_rival = true;
  model.families[static_cast<std::size_t>(RaceFamilyId::goal0)].rival = -5;
  for (auto& row : model.ordinary_rows) {
    // The slots hold 3.0, 2.8, 2.6 and so on, so slot 0 is the strongest rival.
    for (std::size_t j = 0; j < kRivalSlots; ++j) row[j] = 3.0 - 0.2 * static_cast<double>(j);
  }
  // The goddess rows are copies of ordinary row 0 and can be set only once the loop above has
  // filled it.
  model.goddess_rows = {model.ordinary_rows[0], model.ordinary_rows[0], model.ordinary_rows[0]};
  model.w.fill(0.0);
  model.w[0] = 0.05;
  model.clock_rerun_logit_offset = -1.05;
  model.margin_present = true;
  model.margin_win = {{-1, 0, 1, 2}, {0.5, 0.1, 0, 0, 0}};
  model.margin_lose = {{-1, 0, 1, 2}, {0.3, 0.2, 0.1, -0.2, 0.1}};
  model.activation_present = true;
  model.activation = {{-2, -1, 0, 1}, {0.1, 0.2, -0.1, 0.5, 0.3, -0.2, 0, 0.4, 0, 0.1, 0, 0}};
  model.fallback_shares = {0.1, 0.8, 0.1};
  return model;
}

// The values are positional. The tests below count on indices 10 to 14 being the five stats, 15
// the running style and 18 to 20 the skill counts that are used when no skill ids are given.
RaceEntrant entrant() {
  return {7, 7, 7, 6, 7, 4, 5, 7, 6, 3, 600, 500, 450, 350, 400, 2, 3, 50, 4, 1, 1};
}

double total(const RacePrediction& p) {
  return std::accumulate(p.place.begin(), p.place.end(), 0.0);
}

TEST(RunnerFeatures, FollowTheRacePhysics) {
  RunnerRaceInput in{.speed = 1600, .stamina = 700, .power = 600, .guts = 400, .wit = 500};
  in.motivation = 0;
  in.running_style = 0;
  in.distance_aptitude = 0;
  const auto f = runner_race_features(in, 2000);
  // Speed 1600 counts as 1200 + 400 / 2 = 1400, so the expected value is sqrt(1800) * 0.1, about
  // 4.24.
  EXPECT_DOUBLE_EQ(f[0], std::sqrt(1400.0 + 400) * 0.1);  // half past 1200, grade 0 reads as G
  EXPECT_EQ(f[13], 0);
  EXPECT_EQ(f[8] + f[9] + f[10], 0);  // an unknown style runs as a leader
  EXPECT_EQ(f[12], 1);
  EXPECT_EQ(f[14], 7);
  // A motivation of 0 gave 0 above, whereas 9 is held at the top value of 2.
  in.motivation = 9;
  EXPECT_EQ(runner_race_features(in, 2000)[13], 2);

  RunnerRaceInput tired = in;
  tired.stamina = -400;  // nothing left for the last third
  EXPECT_LT(runner_race_features(tired, 3200)[1], runner_race_features(in, 3200)[1]);
  // Over 1200 m even 700 stamina does not lift this feature above zero.
  EXPECT_LE(runner_race_features(in, 1200)[1], 0.0);
}

TEST(RacePrediction, PlacesFormADistributionOverTheField) {
  const GmRaceModel model = small_model();
  struct Row {
    i64 runners;
    i64 expected;
  };
  // A count of 0 stands for a full field of 18, 1 rises to the smallest field of 2, and 30 is cut
  // to 18.
  for (const Row r : {Row{0, 18}, Row{1, 2}, Row{12, 12}, Row{30, 18}}) {
    GmRaceQuery query{1, 100, 2000, 30, r.runners};
    const RacePrediction p = gm_race_model_predict(model, entrant(), query);
    EXPECT_EQ(p.runners, r.expected);
    EXPECT_NEAR(total(p), 1.0, 1e-9);
    // Places behind the last runner have to be exactly 0, since sums over the place array run
    // through all kMaxRunners entries.
    for (std::size_t k = static_cast<std::size_t>(r.expected); k < kMaxRunners; ++k) {
      EXPECT_EQ(p.place[k], 0.0);
    }
  }
  // A goal with needed place 0 accepts every finish: the needed place becomes 18 even with 10
  // runners, and the success chance is the whole distribution.
  GmRaceQuery any_place{1, 300, 1600, 40, 10, RaceKind::goal, 0};
  const RacePrediction open = gm_race_model_predict(model, entrant(), any_place);
  EXPECT_EQ(open.needed_place, 18);
  EXPECT_NEAR(open.success, 1.0, 1e-9);

  GmRaceQuery second{1, 300, 1600, 40, 10, RaceKind::goal, 2};
  const RacePrediction goal = gm_race_model_predict(model, entrant(), second);
  EXPECT_EQ(goal.needed_place, 2);
  EXPECT_NEAR(total(goal), 1.0, 1e-9);
  EXPECT_NE(goal.success, goal.raw_success);  // the goal's sharpening
  const RacePrediction plain = gm_race_outcome(model, entrant(), second);
  EXPECT_DOUBLE_EQ(plain.success, goal.raw_success);
}

// With positive strength weights, more of any stat moves every place's chance upwards: the
// stronger trainee meets a top-five goal more often and finishes higher on average.
TEST(RacePrediction, AStrongerTraineePlacesBetter) {
  GmRaceModel model = small_model();
  // Only the first five weights are given; the rest of the array becomes 0.
  model.w = {0.3, 0.5, 0.2, 0.1, 0.1};
  const GmRaceQuery goal{1, 100, 2000, 34, 12, RaceKind::goal, 5};
  // A field about as strong as she is.
  const double score = gm_race_outcome(model, entrant(), goal).score;
  for (auto& row : model.ordinary_rows) {
    // The rivals are centred near her own score: slot 0 stands 2 above it, slot 5 level with it,
    // and the later ones below. The chance is then away from 0 and 1, where a step in her stats
    // can show.
    for (std::size_t j = 0; j < kRivalSlots; ++j) row[j] = score + 2 - 0.4 * static_cast<double>(j);
  }
  const auto mean_place = [](const RacePrediction& p) {
    double sum = 0;
    // place[0] is the first place, hence k + 1.
    for (std::size_t k = 0; k < kMaxRunners; ++k) sum += static_cast<double>(k + 1) * p.place[k];
    return sum;
  };
  RacePrediction last = gm_race_model_predict(model, entrant(), goal);
  for (int step = 1; step <= 4; ++step) {
    RaceEntrant stronger = entrant();
    // Each step starts from a fresh entrant, so step 4 adds 240 in total and speed reaches 840,
    // still under the 1200 from which a stat counts half.
    for (std::size_t stat = 10; stat < 15; ++stat) stronger[stat] += 60 * step;
    const RacePrediction p = gm_race_model_predict(model, stronger, goal);
    EXPECT_LT(mean_place(p), mean_place(last)) << step;
    EXPECT_GT(p.success, last.success) << step;
    last = p;
  }
}

TEST(RacePrediction, ReRunsAreHarderAndNeverForTheGoddesses) {
  const GmRaceModel model = small_model();
  RacePrediction p;
  p.raw_success = 0.5;
  // The offset is added on the logit scale: 0.5 has logit 0, which becomes -1.05.
  EXPECT_NEAR(*logit_shift_prob(model, p), 1 / (1 + std::exp(1.05)), 1e-12);  // about 0.259
  p.kind = RaceKind::goddess;
  EXPECT_FALSE(logit_shift_prob(model, p));
}

TEST(ResultClasses, OrderedLogitIsADistributionEvenOutOfOrder) {
  // In the second set the thresholds are not ascending. Plain differences of the cumulative
  // chances would turn negative there, yet the five classes still have to be non-negative and sum
  // to 1.
  for (const auto& theta :
       {std::array<double, 4>{-1, 0, 1, 2}, std::array<double, 4>{2, -1, 1, 0}}) {
    const auto p = ordered_logit5(theta, 0.3);
    EXPECT_NEAR(std::accumulate(p.begin(), p.end(), 0.0), 1.0, 1e-12);
    for (const double x : p) EXPECT_GE(x, 0.0);
  }
  // A default model carries neither class model, and asking for one throws instead of returning
  // made-up shares.
  GmRaceModel without;
  EXPECT_EQ(error_of([&] { margin_class_probs(without, {}, {}, 1); }),
            "RuntimeError: the shipped tables carry the margin model");
  EXPECT_EQ(error_of([&] { activation_band_probs(without, entrant(), {}, {}, 1, 10); }),
            "RuntimeError: the shipped tables carry the activation model");
}

TEST(ResultClasses, SkillsCountWhereTheyCanFire) {
  const GmRaceModel model = small_model();
  SkillActTable table{{1, {1, 15, 15, 2}}, {2, {0, 4, 15, 3}}, {3, {1, 15, 2, 3}}};
  RaceEntrant e = entrant();
  e[15] = 0;  // reads as a leader
  // Skill 2 fits 2000 m through its distance mask 4 and, together with the unknown 99, makes the 2
  // in the middle. Skill 3 is passive and fits a leader; skill 1 is left out for its ground.
  const auto counts = skill_activation_counts(model, table, e, 2000, 0, {1, 2, 3, 99});
  EXPECT_EQ(counts, (SkillActivationCounts{1, 2, 1}));  // 1 dirt only; 99 unknown is active
  EXPECT_EQ(skill_activation_counts(model, {}, e, 2000, 0, {1, 2}),
            (SkillActivationCounts{0, 2, 0}));
  e[18] = 20;
  e[19] = 5;
  e[20] = 1;
  // Without skill ids the counts at 18 to 20 are added up, 20 + 5 + 1 = 26, and split by
  // fallback_shares: 2.6, 20.8 and 2.6.
  const auto fallback = skill_activation_counts(model, table, e, 2000, 0, {});
  EXPECT_NEAR(fallback[0], 2.6, 1e-12);
  EXPECT_NEAR(fallback[1], 26 * 0.8, 1e-12);
}

TEST(ResultClasses, TheSkillTableReadsEachRow) {
  const auto table = gm_skill_act_load(
      R"({"cols": [], "skills": [[10071, 0, 15, 15, 3], [20, 5, 256, 4, 2], [20, 0, 1, 1, 1], 7]})");
  ASSERT_TRUE(table) << table.error();
  EXPECT_EQ(table->size(), 3u);  // a later row replaces, a row that is no list reads as id 0
  const SkillActEntry& later = table->at(20);
  EXPECT_EQ(later.passive, 0);
  EXPECT_EQ(later.distance_mask, 1);
  EXPECT_EQ(table->at(10071).ground_mask, 3);
  EXPECT_EQ(gm_skill_act_load(R"({"skills": {}})").error(), "skills");
  EXPECT_EQ(gm_skill_act_load("[").error().substr(0, 24), "gm_skill_act.json parses");
}

TEST(FieldModel, ListedProgrammesKeepTheirUsualField) {
  GmFieldModel field;
  field.programs[7] = {7, 0, 2000, 1, 300, 18, 18};
  field.fixed_runners[1074] = 5;
  EXPECT_EQ(gm_field_runner_count(field, 7, 3), 18);
  // An unlisted programme takes the number of entries, held between 2 and 18, so -4 gives 2 and 30
  // gives 18.
  for (const auto& [entries, runners] : {std::pair<i64, i64>{1, 2}, {30, 18}, {12, 12}, {-4, 2}}) {
    EXPECT_EQ(gm_field_runner_count(field, 8, entries), runners);
  }
  EXPECT_EQ(gm_field_fixed_runners(field, 1074), 5);
  EXPECT_FALSE(gm_field_fixed_runners(field, 7));
  EXPECT_EQ(gm_field_program(field, 9), nullptr);
}

}  // namespace
}  // namespace velmor::engines
