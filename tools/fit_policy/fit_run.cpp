#include "fit_policy/fit_run.h"

#include <fmt/core.h>

#include <mutex>
#include <thread>

#include "fit_policy/career_play.h"
#include "fit_policy/dense_fit.h"
#include "fit_policy/fit_pack.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

// The seeds of a DAgger round lie this far apart, so that no round replays another's careers.
constexpr u64 kRoundSeedStride = 1000;

struct Played {
  std::vector<TurnSample> turns;
  double mean_points = 0;
  double goals_share = 0;
};

// Careers on seeds first.. first+count-1, on up to `threads` threads; the turns in seed order.
Played careers_play(const PracticeInstall& install, u64 first, u64 count,
                    const engines::NetworkLayers& layers, Mover mover, int threads) {
  std::vector<std::optional<CareerRecord>> records(count);
  std::vector<std::string> failures(count);
  std::atomic<u64> next{0};
  {
    std::vector<std::jthread> pool;
    for (int w = 0; w < std::max(threads, 1); ++w) {
      pool.emplace_back([&] {
        for (u64 k = next++; k < count; k = next++) {
          try {
            records[k] = career_play(install, first + k, layers, mover);
          } catch (const Error& error) {
            failures[k] = error.message();
          }
        }
      });
    }
  }
  Played played;
  double points = 0;
  u64 goals = 0;
  for (u64 k = 0; k < count; ++k) {
    if (!records[k])
      throw runtime_error(fmt::format("career of seed {}: {}", first + k, failures[k]));
    played.turns.insert(played.turns.end(), records[k]->turns.begin(), records[k]->turns.end());
    points += records[k]->final_points;
    goals += records[k]->goals_met ? 1 : 0;
  }
  played.mean_points = points / static_cast<double>(count);
  played.goals_share = static_cast<double>(goals) / static_cast<double>(count);
  return played;
}

engines::NetworkLayers starting_layers(const FitRun& run) {
  CounterStream draws(run.seed, 0);
  engines::NetworkLayers layers;
  const auto policy = dense_fit_export(
      dense_fit_init({kObservationWidth, run.schedule.hidden, run.schedule.hidden, kSlots}, draws));
  const auto value = dense_fit_export(dense_fit_init(
      {kObservationWidth, run.schedule.value_hidden, run.schedule.value_hidden, 1}, draws));
  for (size_t l = 0; l < 3; ++l) {
    layers.layers[l] = policy[l];
    layers.layers[3 + l] = value[l];
  }
  return layers;
}

DynValue meta_of(const FitRun& run, const DynObject& teacher, const DynArray& rounds) {
  return DynObject{
      {"fitted_to", "the practice game"},
      {"trained_on_live_game", false},
      {"practice_world_seed", static_cast<i64>(run.world_seed)},
      {"practice_world_digest", practice_world_digest(run.world_seed)},
      {"seed", static_cast<i64>(run.seed)},
      {"schedule", DynObject{{"careers", static_cast<i64>(run.careers)},
                             {"held_out", static_cast<i64>(run.held_out)},
                             {"rounds", run.rounds},
                             {"epochs", run.schedule.epochs},
                             {"value_epochs", run.schedule.value_epochs},
                             {"batch", static_cast<i64>(run.schedule.batch)},
                             {"learning_rate", run.schedule.learning_rate},
                             {"hidden", static_cast<i64>(run.schedule.hidden)},
                             {"value_hidden", static_cast<i64>(run.schedule.value_hidden)},
                             {"shards", static_cast<i64>(kShards)}}},
      {"teacher", "the GL engine of the Grand Live rules, races left to the race planner"},
      {"teacher_held_out", teacher},
      {"rounds", rounds},
      {"tool", std::string(kFitToolVersion)}};
}

}  // namespace

FitRun short_fit_run() {
  FitRun run;
  run.careers = 3;
  run.held_out = 2;
  run.rounds = 1;
  run.schedule.epochs = 3;
  run.schedule.value_epochs = 3;
  return run;
}

std::string fit_run(const FitRun& run, const FitLog& log) {
  const TempFolder folder;
  const PracticeInstall install = practice_install(run.world_seed, folder.path());
  const u64 held_first = run.seed + run.careers;
  const engines::NetworkLayers start = starting_layers(run);

  std::vector<TurnSample> turns =
      careers_play(install, run.seed, run.careers, start, Mover::Teacher, run.threads).turns;
  const Played held =
      careers_play(install, held_first, run.held_out, start, Mover::Teacher, run.threads);
  DynObject teacher{{"mean_rank_score", held.mean_points}, {"goals", held.goals_share}};
  log(fmt::format("teacher: {} turns, held-out mean rank score {:.1f}, goals {:.2f}", turns.size(),
                  held.mean_points, held.goals_share));

  FitResult incumbent = policy_fit(turns, held.turns, run.schedule, run.seed, run.threads);
  Played incumbent_play =
      careers_play(install, held_first, run.held_out, incumbent.layers, Mover::Policy, run.threads);
  DynArray rounds;
  rounds.push_back(DynObject{{"round", 0},
                             {"agreement", incumbent.held_out_agreement},
                             {"mean_rank_score", incumbent_play.mean_points},
                             {"goals", incumbent_play.goals_share},
                             {"kept", true}});
  log(fmt::format("imitation: agreement {:.3f}, policy mean rank score {:.1f}, goals {:.2f}",
                  incumbent.held_out_agreement, incumbent_play.mean_points,
                  incumbent_play.goals_share));

  for (int round = 1; round <= run.rounds; ++round) {
    const u64 first = run.seed + kRoundSeedStride * static_cast<u64>(round);
    const Played reached =
        careers_play(install, first, run.careers, incumbent.layers, Mover::Policy, run.threads);
    turns.insert(turns.end(), reached.turns.begin(), reached.turns.end());
    FitResult candidate =
        policy_fit(turns, held.turns, run.schedule, run.seed + round, run.threads);
    const Played candidate_play = careers_play(install, held_first, run.held_out, candidate.layers,
                                               Mover::Policy, run.threads);
    // Paired: the same held-out seeds for both.
    const bool kept = candidate_play.mean_points > incumbent_play.mean_points;
    rounds.push_back(DynObject{{"round", round},
                               {"agreement", candidate.held_out_agreement},
                               {"mean_rank_score", candidate_play.mean_points},
                               {"goals", candidate_play.goals_share},
                               {"kept", kept}});
    log(fmt::format("round {}: {} turns, policy mean rank score {:.1f}, goals {:.2f}, {}", round,
                    turns.size(), candidate_play.mean_points, candidate_play.goals_share,
                    kept ? "kept" : "dropped"));
    if (kept) {
      incumbent = std::move(candidate);
      incumbent_play = candidate_play;
    }
  }
  return fit_pack_write(incumbent.layers, meta_of(run, teacher, rounds));
}

}  // namespace velmor::fit
