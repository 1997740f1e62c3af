/*
 * Proposes changed networks and lets play decide which survive. Gradient rounds come first: the
 * incumbent plays careers with sampled moves, the turns give advantages, and both the policy and
 * the value network are trained on them. Strategy rounds then move the policy's weights alone,
 * along noise weighted by results on shared seeds. Both kinds pass their candidate to one judge,
 * which plays the held-out seeds and overwrites the incumbent when the candidate scores higher.
 * Each round starts from whatever the previous one left, so the order of rounds matters.
 */
#include "fit_policy/policy_improve.h"

#include <fmt/core.h>

#include <cmath>
#include <numbers>

#include "fit_policy/counter_stream.h"
#include "fit_policy/network_fit_steps.h"
#include "fit_policy/policy_fit.h"

namespace velmor::fit {
namespace {

// Where each kind of round takes its careers, clear of the imitation's and the DAgger rounds'.
constexpr u64 kGradientSeeds = 10000;
constexpr u64 kStrategySeeds = 20000;
// Streams of the rounds' draws.
enum Stream : u64 { kGradientOrder = 200000, kValueOrder = 300000, kStrategyNoise = 400000 };

constexpr size_t kPolicyFirst = 0;
// One list holds both networks: the policy in layers 0 to 2, the value network in 3 to 5.
constexpr size_t kValueFirst = 3;
constexpr size_t kBatch = 64;

// With an outcome of 0.9 and a penalty of 0.2, a career that missed its goals returns 0.7.
double career_return(const TurnSample& turn, double failed_goal_penalty) {
  return turn.outcome - (turn.goals_met ? 0.0 : failed_goal_penalty);
}

// What the incumbent expects of the career from this turn: its value network plus the end term
// that the engine adds outside it.
double baseline(const engines::NetworkLayers& layers, const TurnSample& turn) {
  // The end term is the gap between the two recorded figures: an outcome of 1.2 with a value
  // target of 1.0 gives 0.2. The value network is trained on the target alone, so its output must
  // have the term added back before it is compared with a return.
  const double end_term = turn.outcome - turn.value_target;
  return static_cast<double>(engines::mlp_value_forward(layers, turn.observation)) + end_term;
}

// Advantages over the baseline, centred and scaled to unit spread over the round.
std::vector<double> advantages(const engines::NetworkLayers& layers,
                               const std::vector<TurnSample>& turns, double failed_goal_penalty) {
  std::vector<double> advantage;
  double mean = 0;
  for (const TurnSample& turn : turns) {
    advantage.push_back(career_return(turn, failed_goal_penalty) - baseline(layers, turn));
    mean += advantage.back();
  }
  mean /= static_cast<double>(std::max<size_t>(turns.size(), 1));
  double spread = 0;
  for (const double a : advantage) spread += (a - mean) * (a - mean);
  spread = std::sqrt(spread / static_cast<double>(std::max<size_t>(turns.size(), 1)));
  // Advantages of 1 and 3 have mean 2 and spread 1, and become -1 and 1. When all are equal the
  // spread is 0 and each becomes 0, which gives the policy no push instead of a division by zero.
  for (double& a : advantage) a = spread > 0 ? (a - mean) / spread : 0;
  return advantage;
}

// The clipped surrogate's derivative by the logits: a move whose probability has already moved
// past the clip in the advantage's direction gets no further push.
std::vector<double> clipped_gradient(const std::vector<double>& logits, const TurnSample& turn,
                                     double advantage, double clip) {
  std::vector<double> p = legal_softmax(logits, turn.legal);
  const double ratio = p[turn.played] / std::max(turn.played_probability, 1e-12);
  std::vector<double> gradient(kSlots, 0.0);
  // With a clip of 0.2, a move played at probability 0.5 and now at 0.65 has ratio 1.3: a positive
  // advantage stops here with zeros, while a negative one still pushes the move back down.
  if ((advantage > 0 && ratio > 1 + clip) || (advantage < 0 && ratio < 1 - clip)) return gradient;
  for (size_t s = 0; s < kSlots; ++s) {
    const double indicator = s == turn.played ? 1.0 : 0.0;
    // The derivative of the played move's probability by logit s is p[played] * (indicator -
    // p[s]); dividing by the recorded probability turns the first factor into the ratio. The minus
    // sign makes this the gradient of a loss to be lowered. With advantage 1, ratio 1 and
    // p[played] 0.5, the played slot gets -0.5.
    gradient[s] = -advantage * ratio * (indicator - p[s]);
  }
  return gradient;
}

engines::NetworkLayers gradient_candidate(const ImproveRun& run, const ImproveSchedule& schedule,
                                          const engines::NetworkLayers& layers,
                                          const std::vector<TurnSample>& turns, int round) {
  // Computed once, before either network moves, so every epoch works with the incumbent's baseline
  // and not with the value network being trained below.
  const std::vector<double> advantage = advantages(layers, turns, schedule.failed_goal_penalty);
  const auto index_of = [&](const TurnSample& turn) {
    // The position comes from the sample's address, so the callback must be given elements of
    // `turns` themselves; a copy would yield a meaningless index into the advantages.
    return static_cast<size_t>(&turn - turns.data());
  };
  engines::NetworkLayers candidate = layers;

  DenseFit policy = dense_fit_import(layers, kPolicyFirst);
  AdamState policy_adam = adam_start(policy);
  DenseFit value = dense_fit_import(layers, kValueFirst);
  AdamState value_adam = adam_start(value);
  for (int epoch = 0; epoch < schedule.gradient_epochs; ++epoch) {
    // Rounds count from 1, so with 2 epochs round 1 takes streams 2 and 3 and round 2 takes 4 and
    // 5: no two epochs share an order.
    const u64 stream = static_cast<u64>(round * schedule.gradient_epochs + epoch);
    minibatch_epoch(
        policy, policy_adam, turns, shuffled_order(turns.size(), run.seed, kGradientOrder + stream),
        kBatch, schedule.gradient_learning_rate, run.threads,
        [&](const std::vector<double>& logits, const TurnSample& turn) {
          return clipped_gradient(logits, turn, advantage[index_of(turn)], schedule.clip);
        });
    minibatch_epoch(value, value_adam, turns,
                    shuffled_order(turns.size(), run.seed, kValueOrder + stream), kBatch,
                    schedule.value_learning_rate, run.threads,
                    [](const std::vector<double>& output, const TurnSample& turn) {
                      // Output minus target is the derivative of half the squared error.
                      return std::vector<double>{output[0] - turn.value_target};
                    });
  }
  layers_place(candidate, kPolicyFirst, policy);
  layers_place(candidate, kValueFirst, value);
  return candidate;
}

// A standard normal draw, by Box and Muller.
double normal_draw(CounterStream& draws) {
  const double u = 1.0 - draws.uniform();  // in (0, 1]
  const double v = draws.uniform();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

double root_mean_square(const std::vector<float>& values) {
  double sum = 0;
  for (const float x : values) sum += static_cast<double>(x) * static_cast<double>(x);
  return std::sqrt(sum / static_cast<double>(std::max<size_t>(values.size(), 1)));
}

// Every weight and bias of the policy's three layers, one draw each, in layer order.
using Noise = std::array<std::vector<double>, 6>;

Noise noise_draw(const engines::NetworkLayers& layers, u64 seed, u64 stream) {
  CounterStream draws(seed, stream);
  Noise noise;
  for (size_t l = 0; l < 3; ++l) {
    const engines::DenseLayer& layer = layers.layers[kPolicyFirst + l];
    // Weights fill the even parts and biases the odd ones, the layout that moved() indexes.
    // Changing the order of the draws changes the noise that a given seed produces.
    for (size_t k = 0; k < layer.weights.size(); ++k) noise[2 * l].push_back(normal_draw(draws));
    for (size_t k = 0; k < layer.bias.size(); ++k) noise[2 * l + 1].push_back(normal_draw(draws));
  }
  return noise;
}

// The policy moved by `scale` times the noise, each layer in proportion to its own weights.
engines::NetworkLayers moved(const engines::NetworkLayers& layers, const Noise& noise,
                             double scale) {
  engines::NetworkLayers result = layers;
  for (size_t l = 0; l < 3; ++l) {
    engines::DenseLayer& layer = result.layers[kPolicyFirst + l];
    // Measured on the weights and used for the biases too. With a size of 0.5, a scale of 0.1 and
    // a draw of 2, a weight moves by 0.1; a layer whose weights are all zero stays where it is.
    const double size = root_mean_square(layers.layers[kPolicyFirst + l].weights);
    for (size_t k = 0; k < layer.weights.size(); ++k)
      layer.weights[k] = static_cast<float>(layer.weights[k] + scale * size * noise[2 * l][k]);
    for (size_t k = 0; k < layer.bias.size(); ++k)
      layer.bias[k] = static_cast<float>(layer.bias[k] + scale * size * noise[2 * l + 1][k]);
  }
  return result;
}

// Antithetic pairs on common seeds; the step is the pairs' noise weighted by how much better the
// plus side played, scaled so that it moves as far as one perturbation does.
engines::NetworkLayers strategy_candidate(const ImproveRun& run, const ImproveSchedule& schedule,
                                          const engines::NetworkLayers& layers, int round) {
  // With 9 seeds a round, round 1 starts at run.seed + 20000 and round 2 at run.seed + 20009, so
  // consecutive rounds play different careers.
  const u64 first =
      run.seed + kStrategySeeds + static_cast<u64>(round - 1) * schedule.strategy_seeds;
  std::vector<Noise> noises;
  std::vector<double> differences;
  for (u64 pair = 0; pair < schedule.strategy_pairs; ++pair) {
    // Round 1 draws from stream 401000 on and round 2 from 402000 on, so rounds keep separate
    // noise as long as each has at most 1000 pairs.
    noises.push_back(
        noise_draw(layers, run.seed, kStrategyNoise + static_cast<u64>(round) * 1000 + pair));
    // Both signs play the same seeds, so the difference reflects the moved weights and not easier
    // or harder careers.
    const auto side = [&](double sign) {
      return careers_play(run.install, first, schedule.strategy_seeds,
                          moved(layers, noises.back(), sign * schedule.strategy_sigma),
                          Mover::Policy, run.threads)
          .mean_score;
    };
    const double plus = side(1);
    differences.push_back(plus - side(-1));
  }
  double norm = 0;
  for (const double d : differences) norm += d * d;
  norm = std::sqrt(norm);
  // When every pair tied there is no direction to follow. With no pairs at all the norm is 0 as
  // well, so this return also keeps noises.front() from being called on an empty list.
  if (norm == 0) return layers;
  Noise step = noises.front();
  for (auto& part : step) std::fill(part.begin(), part.end(), 0.0);
  for (size_t pair = 0; pair < noises.size(); ++pair) {
    // Differences of 3 and -4 have norm 5 and give weights 0.6 and -0.8: the second pair's noise
    // is followed backwards because its minus side played better. The squared weights sum to 1,
    // which keeps the combined noise at about the spread of a single draw.
    const double weight = differences[pair] / norm;
    for (size_t part = 0; part < step.size(); ++part) {
      for (size_t k = 0; k < step[part].size(); ++k)
        step[part][k] += weight * noises[pair][part][k];
    }
  }
  return moved(layers, step, schedule.strategy_sigma);
}

// The candidate replaces the incumbent only when it plays the same held-out seeds better.
DynObject round_judge(const ImproveRun& run, std::string_view kind, int round,
                      engines::NetworkLayers candidate, Incumbent& incumbent) {
  Played held = careers_play(run.install, run.held_first, run.held_out, candidate, Mover::Policy,
                             run.threads);
  // A tie keeps the incumbent. The decision rests on mean_score, while the log and the record show
  // mean_points.
  const bool kept = held.mean_score > incumbent.held.mean_score;
  run.log(fmt::format("{} {}: policy mean rank score {:.1f}, goals {:.2f}, {}", kind, round,
                      held.mean_points, held.goals_share, kept ? "kept" : "dropped"));
  DynObject record{{"step", std::string(kind)},
                   {"round", round},
                   {"mean_rank_score", held.mean_points},
                   {"goals", held.goals_share},
                   {"kept", kept}};
  // Comes after the log and the record because `held` is moved away here. The stored result
  // becomes the mark for the next round to beat.
  if (kept) incumbent = {std::move(candidate), std::move(held)};
  return record;
}

}  // namespace

DynArray policy_improve(const ImproveRun& run, const ImproveSchedule& schedule,
                        Incumbent& incumbent) {
  DynArray rounds;
  for (int round = 1; round <= schedule.gradient_rounds; ++round) {
    const u64 first =
        run.seed + kGradientSeeds + static_cast<u64>(round - 1) * schedule.gradient_careers;
    // Sampled afresh from the current incumbent each round, so the recorded probabilities belong
    // to the weights that training starts from and the clipped ratios begin near 1.
    const Played sampled =
        careers_play(run.install, first, schedule.gradient_careers, incumbent.layers,
                     Mover::Sampled, run.threads, run.seed + static_cast<u64>(round));
    rounds.push_back(round_judge(
        run, "policy gradient", round,
        gradient_candidate(run, schedule, incumbent.layers, sampled.turns, round), incumbent));
  }
  for (int round = 1; round <= schedule.strategy_rounds; ++round) {
    rounds.push_back(round_judge(run, "evolution strategy", round,
                                 strategy_candidate(run, schedule, incumbent.layers, round),
                                 incumbent));
  }
  return rounds;
}

}  // namespace velmor::fit
