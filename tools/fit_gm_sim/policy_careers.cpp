/*
 * Plays a policy's careers twice, in the practice game and then in the simulator, and averages the
 * rank scores of both. policy_scores gives each seed a PracticeCareer, whose play must come first:
 * the reply it keeps from the first home turn is the state that simulate starts its streams from.
 * In both games the policy is handed a SimState and answers with a SimAction. sim_step takes that
 * action as it is, while home_turn has to translate it into a command or race the practice game
 * offers. The dice follow from the seeds, and each career writes only its own result, so threads
 * share no scores.
 */
#include "fit_gm_sim/policy_careers.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include <fmt/format.h>

#include "engines/grand_masters/gm_turn_view.h"
#include "engines/sim_data/snapshot_reader.h"
#include "engines/simulator/baseline_turn.h"
#include "engines/simulator/legal_actions.h"
#include "engines/simulator/rank_score.h"
#include "fit_gm_sim/career_watch.h"
#include "fit_gm_sim/parallel_for.h"
#include "practice/career/commands.h"
#include "practice/game/game.h"
#include "practice/support/player.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

using engines::SimAction;
using engines::SimActionKind;
using engines::SimState;
using engines::SimWorld;

// The stream of a player's own dice; the simulated careers take the streams above it.
constexpr u64 kPlayerStream = 93;
// A simulated career that has not finished after this many steps has stopped moving.
constexpr int kMostSimulatedSteps = 200;

// Pal outings are left out because command_of has no case for them: one picked by a policy would
// be carried out as a rest in the practice game.
bool playable(const SimAction& action) { return action.kind != SimActionKind::pal_outing; }

std::vector<SimAction> playable_actions(const SimWorld& world, const SimState& state) {
  std::vector<SimAction> legal = engines::legal_actions(world, state);
  std::erase_if(legal, [](const SimAction& action) { return !playable(action); });
  return legal;
}

// The training index is set only for a training. use_goddess is filled in after the switch, since
// each case assigns the whole action and would wipe it.
SimAction baseline_move(i64 fail_limit, i64 vital_limit, const SimWorld& world,
                        const SimState& state) {
  const engines::BaselinePick pick =
      engines::gm_baseline_turn(fail_limit, vital_limit, world, state);
  SimAction action;
  switch (pick.kind) {
    case engines::BaselineKind::training:
      action = {SimActionKind::training, 0, pick.training_index, 0};
      break;
    case engines::BaselineKind::rest: action = {SimActionKind::rest}; break;
    case engines::BaselineKind::outing: action = {SimActionKind::outing}; break;
    case engines::BaselineKind::race: action = {SimActionKind::race}; break;
  }
  action.use_goddess = pick.wisdom_used ? 1 : 0;
  return action;
}

// The one stat's training whenever it is open and safe enough, else the rules.
SimAction one_stat_move(u64 stat, const SimWorld& world, const SimState& state) {
  // The limit is inclusive, in per cent: a failure rate of 25 still trains, 26 falls to the rules.
  // Variants that use the goddess are passed over, so the plain training is the one returned.
  constexpr i64 kFailLimit = 25;
  for (const SimAction& action : playable_actions(world, state)) {
    if (action.kind == SimActionKind::training && action.index == stat &&
        state.snapshot.trainings[stat].failure_rate <= kFailLimit && action.use_goddess == 0) {
      return action;
    }
  }
  return baseline_move(20, 45, world, state);
}

// A race whenever one is open, else the rules.
SimAction racing_move(const SimWorld& world, const SimState& state) {
  // The first race in the simulator's list wins; no dice are spent on choosing among several.
  for (const SimAction& action : playable_actions(world, state)) {
    if (action.kind == SimActionKind::race) return action;
  }
  return baseline_move(20, 45, world, state);
}

// The limits are captured by value, since the returned policy outlives this call. These players
// never touch their dice.
TurnPolicy rules(std::string name, i64 fail_limit, i64 vital_limit) {
  return {std::move(name), [=](const SimWorld& world, const SimState& state, CounterStream&) {
            return baseline_move(fail_limit, vital_limit, world, state);
          }};
}

// The rules with a chance of a random move instead, in per cent.
TurnPolicy mixture(std::string name, u64 random_percent) {
  // One draw from 0 to 99 is spent every turn, whichever way it falls: with 25, the draws 0 to 24
  // play at random and 25 to 99 follow the rules. A random move then takes a further draw from the
  // same stream.
  return {std::move(name), [=](const SimWorld& world, const SimState& state, CounterStream& draws) {
            if (draws.below(100) < random_percent) return random_move(world, state, draws);
            return baseline_move(20, 45, world, state);
          }};
}

// The state of a turn as a reply shows it, with the races it offers: a player that looks for a
// race finds one in the practice game.
SimState reply_state(const SimWorld& world, const DynValue& reply) {
  auto snapshot = engines::sim_snapshot_from_reply(reply);
  if (!snapshot) throw runtime_error(snapshot.error());
  return reply_sim_state(world, std::move(*snapshot));
}

i64 estimated_rank_score(const SimState& state) {
  return engines::rank_score_estimate(state.snapshot.stats, state.snapshot.skill_point);
}

// A move of the simulator's vocabulary carried out in the practice game's terms.
class PracticeCareer {
 public:
  // Sets the account's count of started careers to one below the seed, so seed 1 leaves it at 0
  // and seeds are counted from 1. This must happen before play starts the career.
  PracticeCareer(u64 world_seed, u64 career_seed) : game_(world_seed, clock_), player_(game_) {
    game_.account().careers_started = static_cast<int>(career_seed - 1);
  }

  // Plays the career with the policy; answers the practice game's rank score of the trainee and
  // keeps the first home turn's reply.
  double play(const SimWorld& world, const TurnPolicy& policy, CounterStream& draws) {
    player_.start(practice::kGrandMasters);
    while (true) {
      // Control comes back at a home turn, at a goddess race or when the career is no longer
      // running; the outcome is tested first, since no turn can be played after it.
      player_.play_until(gm_at_home_or_goddess_race);
      if (player_.career().outcome != practice::Outcome::Running) break;
      const DynValue data = player_.send("load_career");
      // A goddess race leaves nothing to choose, so it is run without asking the policy. The
      // continue also keeps its reply from being taken as the first home turn.
      if (player_.career().screen == practice::Screen::GoddessRaceDue) {
        player_.send("venus_race_entry");
        player_.send("venus_race_start");
        continue;
      }
      if (first_turn_.is_null()) first_turn_ = data;
      home_turn(world, policy, draws, data);
    }
    // The outcome is noted as the loop left it, before play_out goes on. The veteran is read only
    // afterwards, as the last of the account's list.
    missed_goal_ = player_.career().outcome == practice::Outcome::GoalMissed;
    player_.play_out();
    return game_.account().veterans.back().rank_score;
  }

  bool missed_goal() const { return missed_goal_; }

  // Null until play has reached a home turn.
  const DynValue& first_turn() const { return first_turn_; }

 private:
  // The policy decides from the simulator's state, but what can be done is read from the same
  // reply through the game's own view. A race goes ahead when the policy wants one or the turn
  // allows nothing else; a race wanted but not open ends as a rest through command_of.
  void home_turn(const SimWorld& world, const TurnPolicy& policy, CounterStream& draws,
                 const DynValue& data) {
    const SimState state = reply_state(world, data);
    const SimAction action = policy.pick(world, state, draws);
    const auto view = engines::gm_legal_actions(gm_engine_reply(data));
    if (!view) throw runtime_error(view.error());
    const std::vector<i64> races = gm_open_races(data);
    const bool may_race = view->enabled[engines::kGmRaceAction] && !races.empty();
    const bool racing =
        action.kind == SimActionKind::race || action.kind == SimActionKind::slot_race;
    if (may_race && (racing || view->race_only())) {
      enter_race(state, action, races, draws);
      return;
    }
    // The spirit is used before the command is sent, and only if the wisdom slot holds one. Turns
    // that race have already returned, so they spend none.
    if (action.use_goddess != 0 && view->spirits[engines::kGmWisdomSlot] != 0) {
      player_.send("spirit_use");
    }
    run_command(*view, data, command_of(*view, action));
  }

  // Needs at least one open race, which home_turn has checked. A slot beyond 4 reads slot 4, and
  // any action other than a slot race reads slot 0. If that slot's program is not open, one of the
  // open races is drawn with the player's dice.
  void enter_race(const SimState& state, const SimAction& action, const std::vector<i64>& races,
                  CounterStream& draws) {
    const std::size_t slot = action.kind == SimActionKind::slot_race ? action.slot : 0;
    i64 program = state.race_slots[std::min<std::size_t>(slot, 4)].program_id;
    if (std::ranges::find(races, program) == races.end()) {
      program = races[draws.below(races.size())];
    }
    player_.send("race_entry", {{"program_id", program}});
    player_.send("race_start");
  }

  // Falls back in a fixed order: the wanted command, a rest, then the open training with the
  // lowest index. Races and other kinds without a case here start out as a rest.
  static std::size_t command_of(const engines::GmTurnView& view, const SimAction& action) {
    std::size_t wanted = engines::kGmRestAction;
    switch (action.kind) {
      case SimActionKind::training: wanted = action.index; break;
      case SimActionKind::outing: wanted = engines::kGmOutingAction; break;
      case SimActionKind::infirmary: wanted = engines::kGmInfirmaryAction; break;
      default: break;
    }
    if (view.enabled[wanted]) return wanted;
    if (view.enabled[engines::kGmRestAction]) return engines::kGmRestAction;
    for (std::size_t training = 0; training < engines::kGmTrainings; ++training) {
      if (view.enabled[training]) return training;
    }
    throw runtime_error("a home turn offers neither a rest nor a training");
  }

  void run_command(const engines::GmTurnView& view, const DynValue& data, std::size_t action) {
    const DynValue* command = gm_offered_command(data, view.command_ids[action]);
    if (!command) throw runtime_error("a player picked a command not on offer");
    // An outing is sent the other way round from other commands: its offered id goes out as the
    // group id, with 0 as the command id.
    const bool outing =
        (*command)["command_type"] == static_cast<int>(practice::CommandType::Outing);
    player_.send("exec_command", {{"command_type", (*command)["command_type"]},
                                  {"command_id", outing ? 0 : (*command)["command_id"]},
                                  {"command_group_id", outing ? (*command)["command_id"] : 0},
                                  {"current_vital", player_.career().energy}});
  }

  // The order of these members matters: the game is built on the clock and the player on the game,
  // and members are initialised in the order they are declared.
  ManualClock clock_;
  practice::Game game_;
  practice::Player player_;
  DynValue first_turn_;
  bool missed_goal_ = false;
};

struct CareerScores {
  double practice = 0;
  double simulated = 0;
  double missed_targets = 0;  // the share of the simulated streams that missed a target
  bool practice_missed = false;
};

// Every stream starts from a fresh clone of the same turn, so none sees another's moves. The
// player's dice run on streams 94, 95 and so on, clear of stream 93 used in the practice game. A
// career cut off by the step limit is scored as it stands.
void simulate(CareerScores& scores, const SimWorld& world, const TurnPolicy& policy,
              const DynValue& first, u64 career_seed, u32 streams) {
  const SimState start = reply_state(world, first);
  for (u32 stream = 0; stream < streams; ++stream) {
    SimState state = engines::clone_sim_state(start);
    state.rng_seed = career_seed;
    state.rng_stream = stream;
    CounterStream draws(career_seed, kPlayerStream + 1 + stream);
    for (int step = 0; state.finished == 0 && step < kMostSimulatedSteps; ++step) {
      engines::sim_step(world, state, policy.pick(world, state, draws), {});
    }
    const double share = 1.0 / std::max<u32>(streams, 1);
    scores.simulated += share * static_cast<double>(estimated_rank_score(state));
    // A career with several missed targets counts once: with 4 streams, one that missed twice adds
    // 0.25.
    if (state.count(engines::ActionCount::missed_targets) > 0) scores.missed_targets += share;
  }
}

std::vector<double> average_ranks(std::span<const double> values) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::ranges::stable_sort(order,
                           [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<double> ranks(values.size());
  for (std::size_t begin = 0; begin < order.size();) {
    std::size_t end = begin + 1;
    while (end < order.size() && values[order[end]] == values[order[begin]]) ++end;
    // Positions begin to end - 1 hold equal values and share their mean rank, counted from 1. For
    // 10, 20, 20, 30 the tie has begin 1 and end 3, so both get 3 / 2 + 1 = 2.5, and the ranks are
    // 1, 2.5, 2.5, 4.
    const double rank = static_cast<double>(begin + end - 1) / 2.0 + 1.0;
    for (std::size_t k = begin; k < end; ++k) ranks[order[k]] = rank;
    begin = end;
  }
  return ranks;
}

}  // namespace

// With no playable move it rests and spends no draw.
SimAction random_move(const SimWorld& world, const SimState& state, CounterStream& draws) {
  const std::vector<SimAction> legal = playable_actions(world, state);
  if (legal.empty()) return {SimActionKind::rest};
  return legal[draws.below(legal.size())];
}

std::vector<TurnPolicy> rank_policies() {
  std::vector<TurnPolicy> policies{
      rules("rules", 20, 45),
      rules("rules_careful", 10, 60),
      rules("rules_bold", 40, 25),
      {"random", random_move},
      mixture("rules_random_25", 25),
      mixture("rules_random_50", 50),
      mixture("rules_random_75", 75),
      {"racing", [](const SimWorld& world, const SimState& state,
                    CounterStream&) { return racing_move(world, state); }},
  };
  // The number is the training's index as one_stat_move compares it, captured by value in each
  // policy.
  for (const auto& [name, stat] : {std::pair{"speed_only", u64{0}}, {"wits_only", u64{4}}}) {
    policies.push_back({name, [stat](const SimWorld& world, const SimState& state, CounterStream&) {
                          return one_stat_move(stat, world, state);
                        }});
  }
  return policies;
}

PolicyScores policy_scores(const SimWorld& world, u64 world_seed, const TurnPolicy& policy,
                           const std::vector<u64>& seeds, u32 streams, int threads) {
  std::vector<CareerScores> careers(seeds.size());
  // Each index writes only its own element of a vector sized beforehand, so no lock is needed. The
  // sums are taken afterwards in seed order, which keeps the rounding the same for any number of
  // threads.
  parallel_for(seeds.size(), threads, [&](std::size_t k) {
    try {
      PracticeCareer career(world_seed, seeds[k]);
      CounterStream draws(seeds[k], kPlayerStream);
      careers[k].practice = career.play(world, policy, draws);
      careers[k].practice_missed = career.missed_goal();
      simulate(careers[k], world, policy, career.first_turn(), seeds[k], streams);
    } catch (const Error& error) {
      // parallel_for passes on only the first failure, so the policy and seed are added here,
      // where they are still known.
      throw runtime_error(
          fmt::format("{}, career of seed {}: {}", policy.name, seeds[k], error.message()));
    }
  });
  PolicyScores scores{.name = policy.name};
  for (const CareerScores& career : careers) {
    scores.practice += career.practice / static_cast<double>(careers.size());
    scores.simulated += career.simulated / static_cast<double>(careers.size());
    scores.missed_targets += career.missed_targets / static_cast<double>(careers.size());
    scores.practice_missed_targets +=
        (career.practice_missed ? 1.0 : 0.0) / static_cast<double>(careers.size());
  }
  return scores;
}

// Values beyond the shorter list are ignored.
double spearman_correlation(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = std::min(x.size(), y.size());
  if (n < 2) return 0;
  const std::vector<double> rx = average_ranks(x.first(n));
  const std::vector<double> ry = average_ranks(y.first(n));
  // Ranks 1 to n average (n + 1) / 2, and sharing ranks among ties keeps their sum, so this holds
  // with ties too. For three values in opposite order the mean is 2, sxy is -2, sxx and syy are 2,
  // and the result is -1.
  const double mean = (static_cast<double>(n) + 1.0) / 2.0;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t k = 0; k < n; ++k) {
    sxy += (rx[k] - mean) * (ry[k] - mean);
    sxx += (rx[k] - mean) * (rx[k] - mean);
    syy += (ry[k] - mean) * (ry[k] - mean);
  }
  if (sxx == 0 || syy == 0) return 0;
  return sxy / std::sqrt(sxx * syy);
}

}  // namespace velmor::fit
