/*
 * Runs batches of careers on worker threads, fits networks to the teacher's decisions and packs
 * the network it keeps with a manifest of the results. Training careers, held-out careers and the
 * careers of the refit round take consecutive, separate seed ranges. Each mover plays the same
 * held-out seeds, so their scores can be compared career by career. The teacher's held-out
 * decisions judge the fit, while the held-out mean score decides whether a refit replaces the
 * first network.
 */
#include "fit_gm24/gm24_fit.h"

#include <fmt/core.h>

#include <atomic>
#include <thread>

#include "core/json/json.h"
#include "engines/gm_world/master_fingerprints.h"
#include "engines/grand_masters/gm_model.h"
#include "engines/grand_masters_model/gm_package.h"
#include "engines/grand_masters_model/gm_rule_layer.h"
#include "fit_gm/gm_fit_run.h"
#include "fit_gm/gm_network_fit.h"
#include "fit_gm24/gm24_play.h"
#include "fit_policy/fit_pack.h"

namespace velmor::fit {
namespace {

// The totals of one batch of careers under one mover. The scores stand in seed order, which lets
// wins_share pair two batches by index.
struct Played {
  std::vector<Gm24Sample> samples;
  std::vector<double> scores;  // by seed
  double mean_score = 0;
  double goals_share = 0;
  double decided_share = 0;
  u64 refused = 0;  // skill purchases the game refused
};

// Plays the seeds first to first + count - 1. Each worker writes to the slot of the career it
// drew, and the totals are added up afterwards in seed order, so neither the thread count nor the
// finishing order changes the result. The count must be at least one, as the means divide by it.
Played careers_play(const engines::GmLoadedModel& model, const Gm24FitRun& run, u64 first,
                    u64 count, Gm24Mover mover, const engines::NetworkLayers* network) {
  std::vector<std::optional<Gm24Career>> careers(count);
  std::vector<std::string> failures(count);
  std::atomic<u64> next{0};
  {
    // The pool lives in its own block because a jthread joins when destroyed: past the closing
    // brace all careers are finished and their slots can be read without a lock.
    std::vector<std::jthread> pool;
    for (int w = 0; w < std::max(run.threads, 1); ++w) {
      pool.emplace_back([&] {
        // The atomic increment hands each index to one worker alone, and long careers do not hold
        // up the other workers.
        for (u64 k = next++; k < count; k = next++) {
          try {
            careers[k] =
                gm24_career_play(model, run.world_seed, first + k, mover, network, run.teacher);
          } catch (const Error& error) {
            // An exception leaving a thread's function would end the process, so the message is
            // kept and thrown again on the calling thread.
            failures[k] = error.message();
          }
        }
      });
    }
  }
  Played played;
  u64 goals = 0, turns = 0, decided = 0, refused = 0;
  for (u64 k = 0; k < count; ++k) {
    // Going through the slots in order makes the lowest failing seed the one reported, whichever
    // thread failed first.
    if (!careers[k])
      throw runtime_error(fmt::format("career of seed {}: {}", first + k, failures[k]));
    played.samples.insert(played.samples.end(), careers[k]->samples.begin(),
                          careers[k]->samples.end());
    played.scores.push_back(careers[k]->rank_score);
    played.mean_score += careers[k]->rank_score;
    goals += careers[k]->goals_met ? 1 : 0;
    turns += careers[k]->turns;
    decided += careers[k]->decided;
    refused += careers[k]->refused;
  }
  played.mean_score /= static_cast<double>(count);
  played.goals_share = static_cast<double>(goals) / static_cast<double>(count);
  // A batch may hold no turn with a choice of commands; its share is then 0 rather than a division
  // by zero.
  played.decided_share = turns == 0 ? 0 : static_cast<double>(decided) / static_cast<double>(turns);
  played.refused = refused;
  return played;
}

// The share of seeds on which a scores strictly higher than b; a draw is no win. Scores 10, 12, 9
// against 9, 12, 11 give one win in three. Both batches must cover the same seeds in the same
// order.
double wins_share(const Played& a, const Played& b) {
  u64 wins = 0;
  for (size_t k = 0; k < a.scores.size(); ++k) wins += a.scores[k] > b.scores[k] ? 1 : 0;
  return static_cast<double>(wins) / static_cast<double>(a.scores.size());
}

DynValue figures(const Played& played) {
  return DynObject{{"mean_rank_score", played.mean_score}, {"goals", played.goals_share}};
}

size_t policy_pick(const engines::NetworkLayers& network, const Gm24Sample& sample) {
  const std::vector<u8> flags(sample.legal.begin(), sample.legal.end());
  const std::vector<float> scores = engines::mlp_policy_forward(network, sample.observation, flags);
  // The masked pick: ties to the lowest action.
  size_t best = kGm24Actions;
  for (size_t a = 0; a < kGm24Actions; ++a) {
    if (sample.legal[a] && (best == kGm24Actions || scores[a] > scores[best])) best = a;
  }
  return best;
}

double agreement(const engines::NetworkLayers& network, const std::vector<Gm24Sample>& samples) {
  // With no samples there is nothing to agree with, and the division below would have a zero
  // divisor.
  if (samples.empty()) return 0;
  const auto agreed = std::ranges::count_if(
      samples, [&](const Gm24Sample& s) { return policy_pick(network, s) == s.label; });
  return static_cast<double>(agreed) / static_cast<double>(samples.size());
}

GmFitResult fit(const std::vector<Gm24Sample>& training, const std::vector<Gm24Sample>& held_out,
                const GmSchedule& schedule, u64 seed, int threads) {
  return gm_network_fit<kGm24Inputs, kGm24Actions>(training, held_out, schedule, seed, threads,
                                                   agreement);
}

// The manifest's record of how the network was trained. The thread count is left out because it
// must not alter the package's bytes.
DynValue trained_of(const Gm24FitRun& run) {
  // One switch of the run turns both rules on or off together, and the layer's name is derived
  // from the pair.
  const engines::GmRuleLayer layer{.fan_saver = run.rule_layer, .stamina = run.rule_layer};
  return DynObject{
      {"game", "the practice game"},
      {"trained_on_live_game", false},
      {"practice_world_seed", static_cast<i64>(run.world_seed)},
      {"practice_world_digest", practice_world_digest(run.world_seed)},
      {"tool", std::string(kGm24FitTool)},
      {"seed", static_cast<i64>(run.seed)},
      {"careers", static_cast<i64>(run.careers)},
      {"held_out", static_cast<i64>(run.held_out)},
      {"taught_careers", static_cast<i64>(run.taught_careers)},
      {"lookaheads", static_cast<i64>(run.teacher.lookaheads)},
      {"rule_layer", engines::gm_rule_layer_name(layer)},
      {"schedule", DynObject{{"hidden", static_cast<i64>(run.schedule.hidden)},
                             {"value_hidden", static_cast<i64>(run.schedule.value_hidden)},
                             {"epochs", run.schedule.epochs},
                             {"value_epochs", run.schedule.value_epochs},
                             {"batch", static_cast<i64>(run.schedule.batch)},
                             {"learning_rate", run.schedule.learning_rate},
                             {"shards", static_cast<i64>(kShards)}}},
      {"teacher",
       "look-ahead: every skill purchase on offer and every legal command, with and without the "
       "goddess's wisdom, played out from a copy of the practice game by its own player, as "
       "many times as the look-aheads, on dice forked from the career's that every option "
       "shares; the best mean final rank score is the label"}};
}

}  // namespace

Gm24FitRun gm24_short_fit_run() {
  Gm24FitRun run;
  run.careers = 1;
  run.held_out = 1;
  // With no taught careers the whole refit round is skipped.
  run.taught_careers = 0;
  run.teacher.lookaheads = 1;
  run.schedule.hidden = 8;
  run.schedule.value_hidden = 4;
  run.schedule.epochs = 2;
  run.schedule.value_epochs = 2;
  return run;
}

// The stages depend on each other in order: the teacher's careers supply the samples, the fit
// supplies the network, and the policy's careers need that network.
std::string gm24_fit_run(const Gm24FitRun& run, const Gm24FitLog& log) {
  const auto model = gm24_practice_model(run.world_seed, run.work_folder);
  // The rules are set on the shared model before any career starts, because policy play reads them
  // from there at each command decision.
  if (!run.rule_layer) model->world->rule_options = engines::kGmRuleLayerOff;
  // With seed 7000, 96 careers and 16 held out, training takes seeds 7000 to 7095 and the held-out
  // careers 7096 to 7111.
  const u64 held_first = run.seed + run.careers;
  const Played taught =
      careers_play(*model, run, run.seed, run.careers, Gm24Mover::Teacher, nullptr);
  const Played teacher =
      careers_play(*model, run, held_first, run.held_out, Gm24Mover::Teacher, nullptr);
  // The skill actions are one run of numbers that begins with holding, so this range counts each
  // skill screen and the next count, which leaves holding out, the purchases alone.
  const auto skill_screens = std::ranges::count_if(taught.samples, [](const Gm24Sample& s) {
    return s.label >= kGm24HoldSkills && s.label <= kGm24LastSkillOption;
  });
  const auto purchases = std::ranges::count_if(taught.samples, [](const Gm24Sample& s) {
    return s.label > kGm24HoldSkills && s.label <= kGm24LastSkillOption;
  });
  log(fmt::format(
      "teacher: {} decisions, {} of them skill screens ({} purchases); held out: mean rank "
      "score {:.1f}, goals {:.2f}",
      taught.samples.size(), skill_screens, purchases, teacher.mean_score, teacher.goals_share));

  // The teacher's decisions on the held-out seeds are the held-out samples here; they do not enter
  // the training set.
  GmFitResult fitted = fit(taught.samples, teacher.samples, run.schedule, run.seed, run.threads);
  Played policy =
      careers_play(*model, run, held_first, run.held_out, Gm24Mover::Policy, &fitted.network);
  log(fmt::format("imitation: agreement {:.3f}; held out: mean rank score {:.1f}",
                  fitted.held_out_agreement, policy.mean_score));
  bool refit_kept = false;
  if (run.taught_careers > 0) {
    // These careers start past the held-out range, at 7112 in the example above, so that no
    // held-out career is trained on.
    const Played reached = careers_play(*model, run, held_first + run.held_out, run.taught_careers,
                                        Gm24Mover::Taught, &fitted.network);
    // The refit learns from the teacher's own careers and the newly reached decisions together,
    // starting afresh with the next seed rather than from the first network's weights.
    std::vector<Gm24Sample> samples = taught.samples;
    samples.insert(samples.end(), reached.samples.begin(), reached.samples.end());
    GmFitResult refit = fit(samples, teacher.samples, run.schedule, run.seed + 1, run.threads);
    Played refit_play =
        careers_play(*model, run, held_first, run.held_out, Gm24Mover::Policy, &refit.network);
    // The refit has to score strictly higher; on equal means the first network stays.
    refit_kept = refit_play.mean_score > policy.mean_score;
    log(fmt::format("refit on {} decisions: held out: mean rank score {:.1f}, {}", samples.size(),
                    refit_play.mean_score, refit_kept ? "kept" : "dropped"));
    // Network and held-out play move together, so that the figures in the log and the manifest
    // belong to the network that is packed.
    if (refit_kept) {
      fitted = std::move(refit);
      policy = std::move(refit_play);
    }
  }
  // Both comparison movers take no network. They play the policy's held-out seeds, as wins_share
  // requires.
  const Played baseline =
      careers_play(*model, run, held_first, run.held_out, Gm24Mover::Baseline, nullptr);
  const Played random =
      careers_play(*model, run, held_first, run.held_out, Gm24Mover::Random, nullptr);
  log(fmt::format(
      "policy: agreement {:.3f}; held out: mean rank score {:.1f} (practice player {:.1f}, random "
      "{:.1f}), wins over the practice player {:.2f}, goals {:.2f}, turns decided {:.2f}, "
      "purchases refused {}",
      fitted.held_out_agreement, policy.mean_score, baseline.mean_score, random.mean_score,
      wins_share(policy, baseline), policy.goals_share, policy.decided_share, policy.refused));

  engines::PackArrays arrays = gm_network_arrays(fitted.network);
  // The weights digest is taken while the arrays hold the network alone, since the manifest that
  // quotes it joins them only afterwards. The held-out seeds are given as first and last, both
  // included: 7096 and 7111 in the example above.
  const DynValue manifest = DynObject{
      {"format", std::string(engines::kGmModelFormat)},
      {"scenario", std::string(engines::kGrandMastersKey)},
      {"id", fmt::format("gm24-practice-{}", run.seed)},
      {"obs_layout", std::string(engines::kGmObsLayoutV2)},
      {"obs_dim", static_cast<i64>(engines::kGmObsWidthV2)},
      {"obs_layout_sha256", engines::gm_obs_layout_digest()},
      {"actions", std::string(engines::kGmActLayoutV3)},
      {"n_actions", static_cast<i64>(engines::kGm24Actions)},
      {"act_layout_sha256", engines::gm_act_layout_digest()},
      {"phases", DynArray{"command", "wisdom", "skill"}},
      {"rules", engines::gm24_rules_text()},
      {"sim_rules_version", static_cast<i64>(engines::kGmRulesVersion)},
      {"master_sha", model->world->master_key},
      {"hidden", static_cast<i64>(run.schedule.hidden)},
      {"tool", std::string(kGm24FitTool)},
      {"weights_sha256", engines::gm_weights_digest(arrays)},
      {"trained", trained_of(run)},
      {"verdict",
       DynObject{{"measured_in", "the practice game, played in the fitting tool"},
                 {"held_out_seeds", DynArray{static_cast<i64>(held_first),
                                             static_cast<i64>(held_first + run.held_out - 1)}},
                 {"agreement", fitted.held_out_agreement},
                 {"refit_kept", refit_kept},
                 {"value_error", fitted.held_out_value_error},
                 {"turns_decided", policy.decided_share},
                 {"policy", figures(policy)},
                 {"teacher", figures(teacher)},
                 {"practice_player", figures(baseline)},
                 {"random", figures(random)},
                 {"wins_over_practice_player", wins_share(policy, baseline)}}}};
  const std::string text = json_dumps(manifest);
  // The manifest travels inside the pack as one more array, a row of bytes as long as its text.
  engines::pack_array_insert(arrays, "meta.manifest",
                             engines::PackArray{"u8", {text.size()}, text});
  return engines::refpack_write_canonical(arrays);
}

}  // namespace velmor::fit
