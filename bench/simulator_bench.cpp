// How the Grand Masters simulator does: one step's time, and its one-turn forecasts of the
// held-out practice careers of the committed career fit against what the practice game then did.
//
// The simulator ranks players as the practice game does when, over the same careers, the order of
// the players' mean rank scores (the rule players, random play, GM-24 and mixtures) is the same in
// both: Spearman's correlation of the two, at least
// kLeastRankAgreement.
//
// The world is built from the practice game's master data with the tables that ship with the
// program. The step is timed on careers that start from a turn-13 trainee and play to the end on
// many streams with a fixed pattern of actions.

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "core/files/files.h"
#include "core/time/clock.h"
#include "engines/gm_state/feature_cache.h"
#include "engines/grand_masters_model/gm_decide_step.h"
#include "engines/grand_masters_model/gm_loaded_model.h"
#include "engines/grand_masters_model/gm_package.h"
#include "engines/grand_masters_model/gm_state_build.h"
#include "engines/simulator/gm_action_layout.h"
#include "engines/simulator/gm_env.h"
#include "engines/simulator/sim_state_build.h"
#include "engines/simulator/sim_step.h"
#include "fit_gm24/gm24_play.h"
#include "fit_gm_sim/career_watch.h"
#include "fit_gm_sim/forecast_measures.h"
#include "fit_gm_sim/gm_sim_fit.h"
#include "fit_gm_sim/policy_careers.h"
#include "fit_gm_sim/practice_sim_world.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

constexpr u32 kStreams = 64;
constexpr int kThreads = 1;
constexpr double kLeastRankAgreement = 0.9;
// The careers each player plays for the rank agreement, and the simulated streams of each; their
// seeds are the bench's own, above the fit's.
constexpr u64 kRankCareers = 20;
constexpr u64 kFirstRankCareer = 9301;
constexpr u32 kRankStreams = 8;
// Beyond this share of simulated careers cut short at a target race, the agreement compares
// early turns rather than careers.
constexpr double kMostTargetMisses = 0.5;

SimSnapshot trainee() {
  SimSnapshot s;
  s.turn = 13;
  s.card_id = 100101;
  s.stats = {350, 300, 280, 260, 240};
  s.vital = 80;
  s.motivation = 4;
  s.skill_point = 200;
  for (std::size_t i = 0; i < kStatCount; ++i) s.trainings[i].gains[i] = 12;
  return s;
}

SimAction pattern(i64 turn) {
  switch (turn % 5) {
    case 0: return {SimActionKind::rest};
    case 1: return {SimActionKind::race};
    default: return {SimActionKind::training, 0, static_cast<u64>(turn % 5), 0};
  }
}

void step_time(const SimWorld& world) {
  const SimState start = sim_state_build(world, {}, trainee());
  const SystemClock watch;
  std::vector<double> times;
  for (u32 stream = 0; stream < kStreams; ++stream) {
    SimState state = clone_sim_state(start);
    state.rng_stream = stream;
    while (state.finished == 0) {
      const SimAction action = pattern(state.snapshot.turn);
      const double begun = watch.monotonic();
      sim_step(world, state, action, {});
      times.push_back(watch.monotonic() - begun);
    }
  }
  std::ranges::sort(times);
  fmt::print("sim_steps {}\n", times.size());
  fmt::print("sim_step_us {:.2f}\n", times[times.size() / 2] * 1e6);
}

// The same careers driven decision by decision through the engine's environment, each phase's
// pick drawn over its legal indices by a fixed counter.
void environment_careers(const SimWorld& world) {
  constexpr u32 kCareers = 16;
  const SimState start = sim_state_build(world, {}, trainee());
  const SystemClock watch;
  u64 steps = 0, decisions = 0, counter = 0;
  const double begun = watch.monotonic();
  for (u32 stream = 0; stream < kCareers; ++stream) {
    SimState state = clone_sim_state(start);
    state.rng_stream = stream;
    GmEnv env;
    gm_env_reset(env, world, state);
    while (env.phase != GmPhase::Done) {
      const std::vector<u64> legal = mask_indices(gm_env_mask(env, world, state));
      if (legal.empty()) {
        if (env.phase != GmPhase::Event) break;
        gm_env_own_choice(env, world, state);
        continue;
      }
      gm_env_act(env, world, state, legal[(counter++ * 7) % legal.size()]);
    }
    steps += env.steps_committed;
    for (const u64 n : env.decisions_by_phase) decisions += n;
  }
  const double seconds = watch.monotonic() - begun;
  fmt::print("sim_env_steps {}\n", steps);
  fmt::print("sim_env_decisions_per_step {:.2f}\n",
             static_cast<double>(decisions) / static_cast<double>(std::max<u64>(steps, 1)));
  fmt::print("sim_env_step_us {:.2f}\n",
             seconds * 1e6 / static_cast<double>(std::max<u64>(steps, 1)));
}

void forecasts(const SimWorld& world) {
  const fit::GmSimFitRun committed;
  const auto careers =
      fit::gm_careers_watch(committed.world_seed, fit::held_out_seeds(committed), kThreads);
  const fit::ForecastMeasures m =
      fit::forecast_measures(world, careers, committed.streams, kThreads);
  fmt::print("sim_forecast_careers {}\n", m.careers);
  fmt::print("sim_forecast_turns {}\n", m.turns);
  fmt::print("sim_stat_gain_bias {:.4f}\n", m.stat_gain_bias);
  fmt::print("sim_stat_gain_mse_ratio {:.4f}\n", m.stat_gain_mse_ratio);
  fmt::print("sim_failure_calibration {:.4f}\n", m.failure_calibration);
  fmt::print("sim_race_win_calibration {:.4f}\n", m.race_win_calibration);
  fmt::print("sim_mood_calibration {:.4f}\n", m.mood_calibration);
}

// GM-24 as the program ships it, on the practice world: its package's network over the world of
// the practice master data.
std::shared_ptr<const GmLoadedModel> shipped_gm24(const Path& folder) {
  std::shared_ptr<GmLoadedModel> model = fit::gm24_practice_model(1, folder);
  auto package =
      gm_package_parse(read_file_bytes(source_folder() / "assets/grand_masters/gm24.refpack"));
  if (!package) throw runtime_error("the shipped GM-24 package: " + package.error());
  model->package = std::move(*package);
  return model;
}

// GM-24's command of a turn, decided on the simulator's state of it as on its own Command screen;
// `random_percent` of the turns a random move instead.
fit::TurnPolicy gm24_player(std::string name, std::shared_ptr<const GmLoadedModel> model,
                            u64 random_percent) {
  return {std::move(name),
          [=](const SimWorld& world, const SimState& state, fit::CounterStream& draws) {
            if (random_percent > 0 && draws.below(100) < random_percent) {
              return fit::random_move(world, state, draws);
            }
            GmState screen;
            GmFeatureCache cache;
            gm_state_from_sim(screen, *model, state, {GmPhase::Command}, {}, cache);
            const auto decision = gm_decide_step(*model, state, screen, {},
                                                 model->world->rule_options, model->race_flags);
            if (!decision) return SimAction{SimActionKind::rest};
            return gm_command_of(state, decision->chosen.action, false).action;
          }};
}

void rank_agreement(const SimWorld& world, const Path& folder) {
  std::vector<u64> seeds;
  for (u64 k = 0; k < kRankCareers; ++k) seeds.push_back(kFirstRankCareer + k);
  std::vector<double> practice, simulated;
  double missed = 0;
  double practice_missed = 0;
  std::vector<fit::TurnPolicy> policies = fit::rank_policies();
  const auto gm24 = shipped_gm24(folder);
  policies.push_back(gm24_player("gm24", gm24, 0));
  policies.push_back(gm24_player("gm24_random_50", gm24, 50));
  for (const fit::TurnPolicy& policy : policies) {
    const fit::PolicyScores scores =
        fit::policy_scores(world, 1, policy, seeds, kRankStreams, kThreads);
    fmt::print("sim_rank_{}_practice {:.1f}\n", scores.name, scores.practice);
    fmt::print("sim_rank_{}_simulated {:.1f}\n", scores.name, scores.simulated);
    fmt::print("sim_rank_{}_practice_target_misses {:.3f}\n", scores.name,
               scores.practice_missed_targets);
    fmt::print("sim_rank_{}_simulated_target_misses {:.3f}\n", scores.name, scores.missed_targets);
    practice_missed += scores.practice_missed_targets;
    practice.push_back(scores.practice);
    simulated.push_back(scores.simulated);
    missed += scores.missed_targets;
  }
  const double rho = fit::spearman_correlation(practice, simulated);
  fmt::print("sim_rank_policies {}\n", practice.size());
  // Simulated careers that end early on a target race rank the players by their early turns.
  const double misses = missed / static_cast<double>(std::max<std::size_t>(practice.size(), 1));
  fmt::print("sim_rank_practice_target_misses {:.3f}\n",
             practice_missed / static_cast<double>(std::max<std::size_t>(practice.size(), 1)));
  fmt::print("sim_rank_simulated_target_misses {:.3f}\n", misses);
  const char* verdict = misses > kMostTargetMisses   ? ", not measured: most simulated careers "
                                                       "end early on a target race"
                        : rho >= kLeastRankAgreement ? ""
                                                     : ", missed";
  fmt::print("sim_rank_agreement {:.3f}  # target at least {}{}\n", rho, kLeastRankAgreement,
             verdict);
}

int run() {
  const TempFolder folder;
  const SimWorld world = fit::practice_sim_world(1, folder.path(), fit::shipped_sim_documents());
  step_time(world);
  environment_careers(world);
  forecasts(world);
  const TempFolder gm24_folder;
  rank_agreement(world, gm24_folder.path());
  return 0;
}

}  // namespace
}  // namespace velmor::engines

int main() { return velmor::engines::run(); }
