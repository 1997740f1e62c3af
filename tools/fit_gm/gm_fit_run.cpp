/*
 * Fits a policy network to a look-ahead teacher, compares it with other movers on the same
 * held-out seeds, and returns the packed weights with a manifest of the results. gm_fit_run sets
 * the order: teacher careers supply the samples, a first fit follows, then an optional refit, and
 * the comparison and packing come last. The fitting, held-out and taught careers use separate
 * ranges of seeds. Every batch goes through careers_play, which shares the careers out among
 * threads and gathers them by seed.
 */
#include "fit_gm/gm_fit_run.h"

#include <fmt/core.h>

#include <atomic>
#include <thread>

#include "core/json/json.h"
#include "engines/grand_masters/gm_engine.h"
#include "engines/grand_masters/gm_model.h"
#include "fit_policy/dense_fit.h"
#include "fit_policy/fit_pack.h"

namespace velmor::fit {
namespace {

struct Played {
  // Filled by the Teacher and Taught movers; the other movers label no turns and leave it empty.
  std::vector<GmSample> samples;
  std::vector<double> scores;  // by seed
  double mean_score = 0;
  double goals_share = 0;
};

// Careers on seeds first.. first+count-1, on up to `threads` threads, gathered in seed order.
Played careers_play(const GmFitRun& run, u64 first, u64 count, GmMover mover,
                    const engines::NetworkLayers* network) {
  // There is one slot for each seed, and a worker writes only to the slot it has drawn, so the
  // slots need no lock.
  std::vector<std::optional<GmCareerRecord>> records(count);
  std::vector<std::string> failures(count);
  std::atomic<u64> next{0};
  {
    // Each jthread joins when the pool is destroyed at the end of this block, so all records are
    // complete before they are read below.
    std::vector<std::jthread> pool;
    // A thread count of zero or less still gets one worker.
    for (int w = 0; w < std::max(run.threads, 1); ++w) {
      pool.emplace_back([&] {
        // The atomic counter hands out each index once, and a worker stops at the first index that
        // is not below count.
        for (u64 k = next++; k < count; k = next++) {
          try {
            records[k] = gm_career_play(run.world_seed, first + k, mover, network);
          } catch (const Error& error) {
            // An Error that escaped the thread function would end the program, so its text is kept
            // and raised later on the calling thread.
            failures[k] = error.message();
          }
        }
      });
    }
  }
  Played played;
  u64 goals = 0;
  for (u64 k = 0; k < count; ++k) {
    // A slot without a record is a failed career. The scan runs in seed order, so the lowest
    // failing seed is reported, whichever thread failed first.
    if (!records[k])
      throw runtime_error(fmt::format("career of seed {}: {}", first + k, failures[k]));
    played.samples.insert(played.samples.end(), records[k]->samples.begin(),
                          records[k]->samples.end());
    played.scores.push_back(records[k]->rank_score);
    played.mean_score += records[k]->rank_score;
    goals += records[k]->goals_met ? 1 : 0;
  }
  // The count must be at least 1; for an empty batch this would divide 0 by 0 and give no number.
  played.mean_score /= static_cast<double>(count);
  played.goals_share = static_cast<double>(goals) / static_cast<double>(count);
  return played;
}

// The share of seeds on which `a` scores above `b`.
double wins_share(const Played& a, const Played& b) {
  u64 wins = 0;
  // The index pairs the careers, so both batches must cover the same seeds in the same order. A
  // tie is no win: scores 5, 7, 7 against 4, 7, 9 give 1 of 3.
  for (size_t k = 0; k < a.scores.size(); ++k) wins += a.scores[k] > b.scores[k] ? 1 : 0;
  return static_cast<double>(wins) / static_cast<double>(a.scores.size());
}

DynValue figures(const Played& played) {
  return DynObject{{"mean_rank_score", played.mean_score}, {"goals", played.goals_share}};
}

// Records the settings that shape the weights. The thread count and the output path are left out,
// as they would make the bytes differ between runs that fit the same model.
DynValue trained_of(const GmFitRun& run) {
  return DynObject{
      {"game", "the practice game"},
      {"trained_on_live_game", false},
      {"practice_world_seed", static_cast<i64>(run.world_seed)},
      {"practice_world_digest", practice_world_digest(run.world_seed)},
      {"tool", std::string(kGmFitTool)},
      {"seed", static_cast<i64>(run.seed)},
      {"careers", static_cast<i64>(run.careers)},
      {"held_out", static_cast<i64>(run.held_out)},
      {"taught_careers", static_cast<i64>(run.taught_careers)},
      {"schedule", DynObject{{"hidden", static_cast<i64>(run.schedule.hidden)},
                             {"value_hidden", static_cast<i64>(run.schedule.value_hidden)},
                             {"epochs", run.schedule.epochs},
                             {"value_epochs", run.schedule.value_epochs},
                             {"batch", static_cast<i64>(run.schedule.batch)},
                             {"learning_rate", run.schedule.learning_rate},
                             {"shards", static_cast<i64>(kShards)}}},
      {"teacher",
       "look-ahead: every legal action played out from a copy of the game by the practice "
       "game's own player on the same dice; the best final rank score is the label"}};
}

}  // namespace

engines::PackArrays gm_network_arrays(const engines::NetworkLayers& network) {
  engines::PackArrays arrays;
  // A layer gets its name from its position, so the layers must stand in the order of
  // kNetworkLayerNames.
  for (size_t i = 0; i < network.layers.size(); ++i) {
    const engines::DenseLayer& layer = network.layers[i];
    const std::string prefix = fmt::format("t.pi.{}", engines::kNetworkLayerNames[i]);
    engines::pack_array_insert(
        arrays, prefix + ".weight",
        engines::pack_array_from_f32({layer.n_out, layer.n_in}, layer.weights));
    engines::pack_array_insert(arrays, prefix + ".bias",
                               engines::pack_array_from_f32({layer.n_out}, layer.bias));
  }
  return arrays;
}

GmFitRun gm_short_fit_run() {
  GmFitRun run;
  run.careers = 2;
  run.held_out = 1;
  // Above zero, so that the short run goes through the refit as well.
  run.taught_careers = 1;
  run.schedule.hidden = 16;
  run.schedule.value_hidden = 8;
  run.schedule.epochs = 2;
  run.schedule.value_epochs = 2;
  return run;
}

std::string gm_fit_run(const GmFitRun& run, const GmFitLog& log) {
  // With the default settings the fitting seeds are 5000 to 5039, the held-out seeds 5040 to 5055
  // and the taught seeds 5056 to 5095.
  const u64 held_first = run.seed + run.careers;
  const Played taught = careers_play(run, run.seed, run.careers, GmMover::Teacher, nullptr);
  const Played teacher = careers_play(run, held_first, run.held_out, GmMover::Teacher, nullptr);
  log(fmt::format("teacher: {} turns; held out: mean rank score {:.1f}, goals {:.2f}",
                  taught.samples.size(), teacher.mean_score, teacher.goals_share));

  // The teacher's held-out samples go in as a separate set, against which the agreement and the
  // value error are measured.
  GmFitResult fitted =
      gm_policy_fit(taught.samples, teacher.samples, run.schedule, run.seed, run.threads);
  Played policy = careers_play(run, held_first, run.held_out, GmMover::Policy, &fitted.network);
  log(fmt::format("imitation: agreement {:.3f}; held out: mean rank score {:.1f}",
                  fitted.held_out_agreement, policy.mean_score));
  bool refit_kept = false;
  if (run.taught_careers > 0) {
    const Played reached = careers_play(run, held_first + run.held_out, run.taught_careers,
                                        GmMover::Taught, &fitted.network);
    // The refit learns from the first samples and the newly reached turns together, all of them
    // labelled by the teacher.
    std::vector<GmSample> samples = taught.samples;
    samples.insert(samples.end(), reached.samples.begin(), reached.samples.end());
    GmFitResult refit =
        gm_policy_fit(samples, teacher.samples, run.schedule, run.seed + 1, run.threads);
    Played refit_play =
        careers_play(run, held_first, run.held_out, GmMover::Policy, &refit.network);
    // Paired: the same held-out seeds for both.
    refit_kept = refit_play.mean_score > policy.mean_score;
    log(fmt::format("refit on {} turns: held out: mean rank score {:.1f}, {}", samples.size(),
                    refit_play.mean_score, refit_kept ? "kept" : "dropped"));
    // The network and its played results are replaced together, because the manifest must describe
    // the weights that are packed. An equal mean score keeps the first fit.
    if (refit_kept) {
      fitted = std::move(refit);
      policy = std::move(refit_play);
    }
  }
  // These two movers read no network, so a null pointer is enough.
  const Played baseline = careers_play(run, held_first, run.held_out, GmMover::Baseline, nullptr);
  const Played random = careers_play(run, held_first, run.held_out, GmMover::Random, nullptr);
  log(fmt::format(
      "policy: agreement {:.3f}; held out: mean rank score {:.1f} (practice player {:.1f}, random "
      "{:.1f}), wins over the practice player {:.2f}, goals {:.2f}",
      fitted.held_out_agreement, policy.mean_score, baseline.mean_score, random.mean_score,
      wins_share(policy, baseline), policy.goals_share));

  engines::PackArrays arrays = gm_network_arrays(fitted.network);
  // The held_out_seeds pair holds the first and the last seed, both included: 5040 and 5055 by
  // default.
  const DynValue card = DynObject{
      {"id", fmt::format("classic-practice-{}", run.seed)},
      {"scenario", std::string(engines::kGrandMastersKey)},
      {"obs_layout", std::string(engines::kGmObsLayout)},
      {"obs_dim", static_cast<i64>(engines::kGmObsWidth)},
      {"n_actions", static_cast<i64>(engines::kGmActionCount)},
      {"hidden", static_cast<i64>(run.schedule.hidden)},
      {"rules", engines::gm_model_signature().rules},
      {"tool", std::string(kGmFitTool)},
      {"weights_sha256", engines::gm_weights_digest(arrays)},
      {"trained", trained_of(run)},
      {"verdict",
       DynObject{{"held_out_seeds", DynArray{static_cast<i64>(held_first),
                                             static_cast<i64>(held_first + run.held_out - 1)}},
                 {"agreement", fitted.held_out_agreement},
                 {"refit_kept", refit_kept},
                 {"value_error", fitted.held_out_value_error},
                 {"policy", figures(policy)},
                 {"teacher", figures(teacher)},
                 {"practice_player", figures(baseline)},
                 {"random", figures(random)},
                 {"wins_over_practice_player", wins_share(policy, baseline)}}}};
  const std::string text = json_dumps(card);
  // Added after the card has taken its digest, which therefore covers the weights alone; a
  // manifest could not contain a digest of itself.
  engines::pack_array_insert(arrays, "meta.manifest",
                             engines::PackArray{"u8", {text.size()}, text});
  return engines::refpack_write_canonical(arrays);
}

}  // namespace velmor::fit
