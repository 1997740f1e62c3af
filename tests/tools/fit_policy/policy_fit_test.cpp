// The fit repeats itself byte for byte, whatever the threads, learns a rule it is shown, and its
// pack holds only what the engine reads from it, in the canonical form.
#include <gtest/gtest.h>

#include "core/files/files.h"
#include "core/json/json.h"
#include "engines/brain/brain.h"
#include "engines/brain/turn_moves.h"
#include "engines/grand_live/gl_engine.h"
#include "fit_policy/career_play.h"
#include "fit_policy/counter_stream.h"
#include "fit_policy/fit_pack.h"
#include "fit_policy/fit_run.h"
#include "fit_policy/policy_fit.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

// Turns whose label is a legal slot that its own input marks: a rule that a network of this shape
// learns in a few epochs, and that chance meets on about one turn in seven.
std::vector<TurnSample> rule_samples(u64 count, u64 stream) {
  CounterStream draws(7, stream);
  std::vector<TurnSample> samples(count);
  for (TurnSample& sample : samples) {
    sample.observation.resize(kObservationWidth);
    for (float& x : sample.observation) x = static_cast<float>(draws.uniform());
    for (size_t s = 0; s < kSlots; ++s) sample.legal[s] = draws.below(3) != 0 ? 1 : 0;
    sample.move = static_cast<u8>(draws.below(kSlots));
    sample.legal[sample.move] = 1;
    sample.observation[sample.move] = 3;
    sample.value_target = sample.observation[kSlots] - 0.5;
  }
  return samples;
}

constexpr FitSchedule kShort{.hidden = 32,
                             .value_hidden = 16,
                             .epochs = 6,
                             .value_epochs = 3,
                             .batch = 50,
                             .learning_rate = 3e-3};

std::string fitted_pack(int threads) {
  const FitResult result =
      policy_fit(rule_samples(400, 1), rule_samples(100, 2), kShort, 1000, threads);
  return fit_pack_write(result.network, DynObject{{"seed", 1000}});
}

TEST(PolicyFit, TheSameSeedGivesTheSameBytesOnOneOrTwoThreads) {
  const std::string once = fitted_pack(1);
  EXPECT_EQ(once, fitted_pack(1));
  EXPECT_EQ(once, fitted_pack(2));
  EXPECT_EQ(once, fitted_pack(5));
  const FitResult other = policy_fit(rule_samples(400, 1), rule_samples(100, 2), kShort, 1001, 1);
  EXPECT_NE(once, fit_pack_write(other.network, DynObject{{"seed", 1000}}));
}

TEST(PolicyFit, ImitationLearnsTheLabelsAndNeverPicksAnIllegalSlot) {
  const std::vector<TurnSample> held = rule_samples(200, 3);
  const FitResult result = policy_fit(rule_samples(2000, 4), held, kShort, 1000, 3);
  EXPECT_GT(result.held_out_agreement, 0.8);
  EXPECT_GT(result.kept_epoch, 0);
  for (const TurnSample& sample : held) {
    const std::vector<u8> flags(sample.legal.begin(), sample.legal.end());
    const auto scores = engines::mlp_policy_forward(result.network, sample.observation, flags);
    const size_t picked =
        static_cast<size_t>(std::max_element(scores.begin(), scores.end()) - scores.begin());
    EXPECT_TRUE(sample.legal[picked]);
  }
}

TEST(FitPack, HoldsTheLayersTheEmptyRaceSetAndWhereItWasFitted) {
  const FitResult result = policy_fit(rule_samples(100, 1), rule_samples(20, 2), kShort, 1000, 1);
  const std::string pack =
      fit_pack_write(result.network, DynObject{{"fitted_to", "the practice game"}});
  const engines::ParsedPack parsed = engines::refpack_parse(pack);
  ASSERT_TRUE(parsed.arrays);
  std::vector<std::string> names;
  for (const auto& [name, array] : *parsed.arrays) {
    if (!name.starts_with("t.pi.")) names.push_back(name);
    if (name.starts_with("t.")) {
      EXPECT_EQ(array.dtype, "f32") << name;
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"meta.fit", "t.race.0.0", "t.race.0.1"}));
  EXPECT_EQ(parsed.arrays->at("t.race.0.0").shape, (std::vector<u64>{0, 1, 1}));
  EXPECT_EQ(parsed.arrays->at("t.race.0.1").shape, (std::vector<u64>{0, 1}));
  EXPECT_EQ(engines::refpack_write_canonical(*parsed.arrays), pack);
  EXPECT_EQ(fit_pack_meta(pack)["fitted_to"], "the practice game");

  // The engine loads what was fitted, and the layers chain as it demands.
  const auto layers = engines::network_layers_load(*parsed.arrays);
  ASSERT_TRUE(layers) << layers.error();
  EXPECT_TRUE(engines::network_chain_check(*layers));
  EXPECT_EQ(engines::policy_arrays_take(*parsed.arrays).size(), 12u);
}

TEST(CounterStream, ADrawDependsOnSeedStreamAndPositionAlone) {
  CounterStream a(1000, 3);
  CounterStream b(1000, 3);
  CounterStream other(1000, 4);
  std::vector<u64> drawn;
  for (int k = 0; k < 100; ++k) {
    const u64 x = a.next();
    EXPECT_EQ(x, b.next());
    drawn.push_back(x);
  }
  EXPECT_NE(drawn.front(), other.next());
  for (int k = 0; k < 1000; ++k) EXPECT_LT(a.below(19), 19u);
}

// Practice careers played in process, imitation, value regression, a round of the policy's own
// careers, a policy-gradient round on its sampled careers and an evolution-strategy round: the
// short schedule twice, and on one and two threads, gives one pack.
TEST(FitRun, TheShortScheduleRepeatsItsBytesWhateverTheThreads) {
  FitRun run = short_fit_run();
  std::vector<std::string> lines;
  run.threads = 1;
  const std::string once = fit_run(run, [&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(once, fit_run(run, [](std::string_view) {}));
  run.threads = 2;
  EXPECT_EQ(once, fit_run(run, [](std::string_view) {}));

  ASSERT_EQ(lines.size(), 6u);
  EXPECT_TRUE(lines[0].starts_with("teacher: ")) << lines[0];
  EXPECT_TRUE(lines[3].starts_with("policy gradient 1: ")) << lines[3];
  EXPECT_TRUE(lines[4].starts_with("evolution strategy 1: ")) << lines[4];
  EXPECT_TRUE(lines[5].starts_with("checked seeds: ")) << lines[5];
  const DynValue meta = fit_pack_meta(once);
  EXPECT_EQ(meta["fitted_to"], "the practice game");
  EXPECT_EQ(meta["seed"], static_cast<i64>(kDefaultFitSeed));
  ASSERT_EQ(meta["practice_worlds"].size(), 2u);
  EXPECT_EQ(meta["practice_worlds"][1]["seed"], static_cast<i64>(kFirstFitWorld + 1));
  EXPECT_EQ(meta["practice_worlds"][1]["digest"], practice_world_digest(kFirstFitWorld + 1));
  EXPECT_EQ(meta["rounds"].size(), 4u);
  EXPECT_EQ(meta["rounds"][2]["step"], "policy gradient");
  EXPECT_TRUE(meta["checked"]["teacher"]["mean_rank_score"].is_number());
  const auto arrays = engines::refpack_parse(once).arrays;
  ASSERT_TRUE(arrays);
  const auto layers = engines::network_layers_load(*arrays);
  ASSERT_TRUE(layers) << layers.error();
  EXPECT_TRUE(engines::network_chain_check(*layers));
}

// Every turn of the career is played by the fit, none by the practice game's own player: a command
// the mover chose, or a race that Velmor's race planner entered. The rules answer the teacher's
// events, and the engine those of the policy whose options announce their rewards. The teacher
// labels the lessons too, seen with the board's squares open: each a purchase of an offered square
// or the end of purchases. A drawing mover repeats its draws from its seed alone.
TEST(CareerPlay, PlaysEveryTurnAsVelmorDoesAndDrawsMovesFromItsSeed) {
  const TempFolder folder;
  const PracticeInstall install = practice_install(1, folder.path());
  CounterStream draws(1000, 0);
  engines::NetworkLayers layers;
  const auto policy = dense_fit_export(dense_fit_init({kObservationWidth, 16, 16, kSlots}, draws));
  const auto value = dense_fit_export(dense_fit_init({kObservationWidth, 8, 8, 1}, draws));
  for (size_t l = 0; l < 3; ++l) {
    layers.layers[l] = policy[l];
    layers.layers[3 + l] = value[l];
  }

  const CareerRecord taught = career_play(install, 1000, layers, Mover::Teacher);
  EXPECT_TRUE(taught.goals_met);
  EXPECT_EQ(taught.commands + taught.races, static_cast<u64>(taught.last_turn));
  EXPECT_GT(taught.races, 0u);
  EXPECT_EQ(taught.engine_events, 0u);
  size_t bought = 0;
  size_t ended = 0;
  for (const TurnSample& turn : taught.turns) {
    EXPECT_TRUE(turn.legal[turn.move]);
    EXPECT_EQ(turn.played, turn.move);
    bought += turn.move >= engines::kSlotBuyFirst && turn.move <= engines::kSlotBuyReserved;
    ended += turn.move == engines::kSlotEndPurchases;
  }
  EXPECT_GT(bought, 0u);
  EXPECT_GT(ended, 0u);

  const CareerRecord drawn = career_play(install, 1000, layers, Mover::Sampled, 7);
  const CareerRecord again = career_play(install, 1000, layers, Mover::Sampled, 7);
  ASSERT_EQ(drawn.turns.size(), again.turns.size());
  size_t off_label = 0;
  for (size_t k = 0; k < drawn.turns.size(); ++k) {
    EXPECT_EQ(drawn.turns[k].played, again.turns[k].played);
    EXPECT_TRUE(drawn.turns[k].legal[drawn.turns[k].played]);
    EXPECT_GT(drawn.turns[k].played_probability, 0);
    off_label += drawn.turns[k].played != drawn.turns[k].move;
  }
  EXPECT_GT(off_label, 0u);
  EXPECT_EQ(drawn.final_points, again.final_points);
  EXPECT_EQ(drawn.commands + drawn.races, static_cast<u64>(drawn.last_turn));
  EXPECT_GT(drawn.engine_events, 0u);
}

// The committed pack belongs to the practice world that the program is tested against; a change
// of that world calls for a refit (scripts/fit).
TEST(CommittedPack, WasFittedToTodaysPracticeWorld) {
  const Path path = source_folder() / "assets/engine/bundle_data/engine/models.refpack";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no fitted pack is committed";
  const DynValue meta = fit_pack_meta(read_file_bytes(path));
  EXPECT_EQ(meta["fitted_to"], "the practice game");
  EXPECT_EQ(meta["trained_on_live_game"], false);
  ASSERT_GT(meta["practice_worlds"].size(), 1u);
  for (const DynValue& world : meta["practice_worlds"].items()) {
    const u64 seed = static_cast<u64>(world["seed"].as_int().value_or(-1));
    EXPECT_GE(seed, kFirstFitWorld);
    EXPECT_EQ(world["digest"], practice_world_digest(seed))
        << "the practice world changed: refit with scripts/fit";
  }
  EXPECT_GE(meta["seed"].as_int().value_or(0), static_cast<i64>(kDefaultFitSeed));
}

}  // namespace
}  // namespace velmor::fit
