/*
 * Runs the whole fit and returns the finished pack. Teacher careers supply the labelled turns for
 * a first network, which then serves as the incumbent that later rounds and improvement steps try
 * to beat. The growing list of turns, the incumbent with its held-out play and the list of round
 * records carry the state from one stage to the next. Fitting, held-out and checked careers take
 * consecutive seed ranges, so the order of these ranges matters as much as the order of the
 * stages. The helpers above the main function build the untrained layers and the metadata.
 */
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

// v2, eclipse and galaxy with advanced rules play a Grand Live turn alike: the GL engine overrules
// each of them on every turn that offers a choice, and the lesson rules pick their lessons.
constexpr std::string_view kTeacher =
    "the Grand Live rules of v2, eclipse and galaxy, which the GL engine overrules on every turn "
    "with a choice, with their lesson rules picking the lessons; races left to Velmor's race "
    "planner and events to its event rules, with the engine's choice of the options whose "
    "rewards the game announces";

// Both networks draw from one stream, policy first and value second. Swapping the two statements,
// or changing the policy's widths, gives the value network other starting weights.
engines::NetworkLayers starting_layers(const FitRun& run) {
  CounterStream draws(run.seed, 0);
  engines::NetworkLayers layers;
  const auto policy = dense_fit_export(
      dense_fit_init({kObservationWidth, run.schedule.hidden, run.schedule.hidden, kSlots}, draws));
  const auto value = dense_fit_export(dense_fit_init(
      {kObservationWidth, run.schedule.value_hidden, run.schedule.value_hidden, 1}, draws));
  // Policy layers fill slots 0 to 2 and value layers 3 to 5, the same places that layers_place
  // uses.
  for (size_t l = 0; l < 3; ++l) {
    layers.layers[l] = policy[l];
    layers.layers[3 + l] = value[l];
  }
  return layers;
}

// A new field that changes the fit needs an entry here too, or two packs fitted differently would
// record the same schedule.
DynObject improve_schedule(const ImproveSchedule& schedule) {
  return DynObject{{"gradient_rounds", schedule.gradient_rounds},
                   {"gradient_careers", static_cast<i64>(schedule.gradient_careers)},
                   {"gradient_epochs", schedule.gradient_epochs},
                   {"clip", schedule.clip},
                   {"gradient_learning_rate", schedule.gradient_learning_rate},
                   {"value_learning_rate", schedule.value_learning_rate},
                   {"failed_goal_penalty", schedule.failed_goal_penalty},
                   {"strategy_rounds", schedule.strategy_rounds},
                   {"strategy_pairs", static_cast<i64>(schedule.strategy_pairs)},
                   {"strategy_seeds", static_cast<i64>(schedule.strategy_seeds)},
                   {"strategy_sigma", schedule.strategy_sigma}};
}

// Teacher and policy go through the same keys, which are also those of the held-out teacher
// record, so the figures can be compared directly.
DynObject figures(const Played& played) {
  return {{"mean_rank_score", played.mean_points}, {"goals", played.goals_share}};
}

// The end is exclusive: a first world of 1000 with 16 worlds lists 1000 to 1015. Each entry
// carries the digest of that world's master database, so a reader can tell whether a pack belongs
// to it.
DynArray worlds_of(const FitRun& run) {
  DynArray worlds;
  for (u64 world = run.first_world; world < run.first_world + run.worlds; ++world) {
    worlds.push_back(
        DynObject{{"seed", static_cast<i64>(world)}, {"digest", practice_world_digest(world)}});
  }
  return worlds;
}

// Whatever is put here becomes part of the pack's bytes. The thread count is therefore left out,
// as the bytes must not depend on it, while the shard count is recorded because it fixes how
// gradients are summed.
DynValue meta_of(const FitRun& run, const DynObject& teacher, const DynArray& rounds,
                 const DynObject& checked) {
  return DynObject{
      {"fitted_to", "the practice game"},
      {"trained_on_live_game", false},
      {"practice_worlds", worlds_of(run)},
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
                             {"shards", static_cast<i64>(kShards)},
                             {"checked", static_cast<i64>(run.checked)},
                             {"improve", improve_schedule(run.improve)}}},
      {"teacher", std::string(kTeacher)},
      {"teacher_held_out", teacher},
      {"rounds", rounds},
      {"checked", checked},
      {"tool", std::string(kFitToolVersion)}};
}

}  // namespace

// Fields not set here keep their defaults, among them the seed and the layer widths. With seed
// 1000 the fitting careers start at 1000, the held-out ones at 1003 and the checked ones at 1005.
FitRun short_fit_run() {
  FitRun run;
  run.worlds = 2;
  run.careers = 3;
  run.held_out = 2;
  run.checked = 2;
  run.rounds = 1;
  run.schedule.epochs = 3;
  run.schedule.value_epochs = 3;
  run.improve.gradient_rounds = 1;
  run.improve.gradient_careers = 3;
  run.improve.strategy_rounds = 1;
  run.improve.strategy_pairs = 2;
  run.improve.strategy_seeds = 2;
  return run;
}

std::string fit_run(const FitRun& run, const FitLog& log) {
  // Declared before the worlds that are built from its path, so it is destroyed after them.
  const TempFolder folder;
  const PracticeWorlds install = practice_worlds(run.first_world, run.worlds, folder.path());
  // With the defaults this is 1000 + 96 = 1096, so the held-out careers use seeds 1096 to 1191.
  // Careers, held-out and checked counts must together stay within the round stride of 1000, or
  // the first round would train on seeds that are meant for judging.
  const u64 held_first = run.seed + run.careers;
  const engines::NetworkLayers start = starting_layers(run);

  std::vector<TurnSample> turns =
      careers_play(install, run.seed, run.careers, start, Mover::Teacher, run.threads).turns;
  // The teacher's held-out turns never join the training list. They measure agreement in every fit
  // below, and the scores give the teacher's reference figures for the metadata.
  const Played held =
      careers_play(install, held_first, run.held_out, start, Mover::Teacher, run.threads);
  DynObject teacher{{"mean_rank_score", held.mean_points}, {"goals", held.goals_share}};
  log(fmt::format(
      "teacher: {} turns, held-out mean rank score {:.1f}, goals {:.2f}, races {:.1f} "
      "and events answered by the engine {:.1f} a career",
      turns.size(), held.mean_points, held.goals_share, held.races, held.engine_events));

  // This first network becomes the incumbent without a contest, which is why its record below says
  // kept.
  FitResult incumbent = policy_fit(turns, held.turns, run.schedule, run.seed, run.threads);
  Played incumbent_play = careers_play(install, held_first, run.held_out, incumbent.network,
                                       Mover::Policy, run.threads);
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
    // Round 1 starts at 2000 for seed 1000, clear of the ranges that begin at 1000.
    const u64 first = run.seed + kRoundSeedStride * static_cast<u64>(round);
    const Played reached =
        careers_play(install, first, run.careers, incumbent.network, Mover::Policy, run.threads);
    // The new turns are added to the earlier ones, so each refit sees the teacher's own careers as
    // well as the positions that the policy reached. They stay in the list even when the round's
    // candidate is dropped.
    turns.insert(turns.end(), reached.turns.begin(), reached.turns.end());
    // The fit receives a seed of its own for each round and no weights of the incumbent.
    FitResult candidate =
        policy_fit(turns, held.turns, run.schedule, run.seed + round, run.threads);
    const Played candidate_play = careers_play(install, held_first, run.held_out, candidate.network,
                                               Mover::Policy, run.threads);
    // Paired: the same held-out seeds for both.
    const bool kept = candidate_play.mean_score > incumbent_play.mean_score;
    rounds.push_back(DynObject{{"round", round},
                               {"agreement", candidate.held_out_agreement},
                               {"mean_rank_score", candidate_play.mean_points},
                               {"goals", candidate_play.goals_share},
                               {"kept", kept}});
    log(fmt::format("round {}: {} turns, policy mean rank score {:.1f}, goals {:.2f}, {}", round,
                    turns.size(), candidate_play.mean_points, candidate_play.goals_share,
                    kept ? "kept" : "dropped"));
    // Network and play are replaced together, since the next round compares with the play. A tie
    // keeps the incumbent, and the comparison uses mean_score while the log and the record show
    // mean_points.
    if (kept) {
      incumbent = std::move(candidate);
      incumbent_play = candidate_play;
    }
  }
  // The incumbent is moved from here and must not be read afterwards; the improved pair takes its
  // place.
  Incumbent improved{std::move(incumbent.network), std::move(incumbent_play)};
  const ImproveRun improve{.install = install,
                           .seed = run.seed,
                           .held_first = held_first,
                           .held_out = run.held_out,
                           .threads = run.threads,
                           .log = log};
  // The steps' records follow those of the rounds in the same list. The improved layers are read
  // again below as the winner, so this call has to finish before the checked careers are played.
  for (DynValue& step : policy_improve(improve, run.improve, improved))
    rounds.push_back(std::move(step));

  // With the defaults this is 1096 + 96 = 1192, directly after the last held-out seed. Nothing
  // below changes the network, so these figures are not biased by the choices made on the held-out
  // seeds.
  const u64 checked_first = held_first + run.held_out;
  // Both sides play the same checked seeds, so a difference in the figures does not come from
  // different careers.
  const Played teacher_checked =
      careers_play(install, checked_first, run.checked, start, Mover::Teacher, run.threads);
  const Played policy_checked = careers_play(install, checked_first, run.checked, improved.layers,
                                             Mover::Policy, run.threads);
  log(fmt::format("checked seeds: teacher {:.1f} (goals {:.2f}), policy {:.1f} (goals {:.2f})",
                  teacher_checked.mean_points, teacher_checked.goals_share,
                  policy_checked.mean_points, policy_checked.goals_share));
  const DynObject checked{{"teacher", figures(teacher_checked)},
                          {"policy", figures(policy_checked)}};
  return fit_pack_write(improved.layers, meta_of(run, teacher, rounds, checked));
}

}  // namespace velmor::fit
