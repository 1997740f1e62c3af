/*
 * Plays one practice career at a time under a chosen mover and gathers labelled decisions from it.
 * Each home turn runs in a fixed order: skill purchases, the goddess's wisdom, then the command,
 * with the reply loaded again after a step that changes the turn. The game's calls feed a career
 * record, and states for the encoder are built from that record and the reply. A teacher scores
 * options by playing them out on a scratch game or in the simulator, while a policy scores them
 * with a network. What the mover leaves undecided the practice player plays, and the final score
 * becomes the value target of all the career's samples.
 */
#include "fit_gm24/gm24_play.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "career/grand_masters/venus_rows.h"
#include "core/files/files.h"
#include "engines/gm_career_record/gm_career_record.h"
#include "engines/gm_encoder/gm_observation.h"
#include "engines/gm_state/feature_cache.h"
#include "engines/gm_state/start_state.h"
#include "engines/grand_masters_model/gm_masked_pick.h"
#include "engines/grand_masters_model/gm_sim_command_mask.h"
#include "engines/grand_masters_model/gm_state_build.h"
#include "engines/sim_data/snapshot_reader.h"
#include "engines/simulator/skill_options.h"
#include "fit_gm/gm_practice_turn.h"
#include "fit_gm24/gm24_sim_teacher.h"
#include "fit_policy/counter_stream.h"
#include "practice/career/commands.h"
#include "practice/game/game.h"
#include "practice/master/master_database.h"
#include "practice/support/player.h"
#include "practice/world/world.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

using engines::GmPhase;
using engines::GmState;

constexpr u64 kRandomStream = 77;
// The wisdom screen's two answers follow directly on the Command screen's actions, 0 to 16, in one
// shared action space.
constexpr u64 kKeepGoddess = 17, kObtainWisdom = 18;
constexpr u64 kFirstRace = 8, kLastRace = 12, kFirstPalOuting = 13, kLastPalOuting = 16;
constexpr u64 kCommandActions = 17;
constexpr u64 kHoldSkills = kGm24HoldSkills, kLastSkillOption = kGm24LastSkillOption;
constexpr i64 kPalOutingCommand = 390;
// Brings the critic's target to a small range: a final score of 12500 is learned as 12.5.
constexpr double kValueScale = 1000.0;

// The simulator's look-aheads of one decision share their dice: keyed by career, turn and screen.
u64 decision_key(u64 career_seed, int turn, u64 screen) {
  // The screen takes the two low bits, 0 for skills and 1 for the command, and the turn the bits
  // above them. Seed 7000, turn 5, screen 1 gives 458752000 + 20 + 1 = 458752021. Turns below
  // 16384 stay clear of the seed's bits.
  return (career_seed << 16) ^ (u64(turn) << 2) ^ screen;
}

// Forks the career's dice for the teacher's look-aheads, clear of the game's own purposes.
constexpr u64 kLookaheadPurpose = 0x6c6f6f6b00000000;

// What the program's trace calls the endpoint: the last segment of its service.json path.
std::string_view traced_name(std::string_view endpoint) {
  return endpoint == "career_start" ? "start" : endpoint;
}

// The watcher keeps references to the game and the record, so both must outlive the calls it sees.
void record_calls(practice::Game& game, engines::GmCareerRecord& record) {
  game.watch_calls([&game, &record](std::string_view endpoint, const DynValue& arguments,
                                    const practice::Reply& reply) {
    // Refused calls stay out of the record, so states are built from calls the game accepted.
    if (reply.code != practice::kSuccess) return;
    const std::string_view name = traced_name(endpoint);
    engines::gm_career_recorder(record, "REQ", name, arguments);
    engines::gm_career_recorder(record, "RES", name,
                                game.envelope(practice::kPracticeViewerId, reply));
  });
}

// One command of the turn with or without the wisdom first; false when the game refuses it.
bool command_send(practice::Player& player, const DynValue& raw, const GmState& state, u64 action,
                  bool wisdom) {
  // The four pal outing actions all send the one outing command. Other actions index the turn's
  // command ids, with the index held to the last entry so that it cannot run past the array.
  const i64 id = action >= kFirstPalOuting && action <= kLastPalOuting
                     ? kPalOutingCommand
                     : state.command_ids[std::min<u64>(action, engines::kGmStateCommands - 1)];
  const DynValue* command = gm_offered_command(raw, id);
  return command && gm_command_send(player, *command, wisdom);
}

// Enters the race of the given program, or the first on offer when none is given. It tries one
// race at most: a refusal gives false without a look at the rest.
bool race_send(practice::Player& player, const DynValue& raw, std::optional<i64> program) {
  const DynValue& races = raw["race_condition_array"];
  for (const DynValue& race : races.items()) {
    if (!program || race["program_id"].as_int() == *program) {
      return attempt([&] {
               player.send("race_entry", {{"program_id", race["program_id"]}});
               return true;
             })
          .value_or(false);
    }
  }
  return false;
}

struct Candidate {
  u64 action = 0;
  bool wisdom = false;
};

// The Command screen's legal actions but races, which the race planner runs; one pal outing
// stands for the four.
std::vector<Candidate> candidates_of(const GmState& command, bool wisdom_open) {
  std::vector<Candidate> list;
  for (u64 a = 0; a < kCommandActions; ++a) {
    // With actions 0, 9, 13 and 14 open and the wisdom on offer, the list is 0 and 13, each
    // without the wisdom and then with it. That order matters to teacher_pick, which keeps the
    // earlier of two equal options.
    if (!command.command_open[a] || (a >= kFirstRace && a <= kLastRace) || a > kFirstPalOuting)
      continue;
    list.push_back({a, false});
    if (wisdom_open) list.push_back({a, true});
  }
  return list;
}

// A copy of the game for the teacher's look-ahead number `draw`: the first throws the career's
// own dice, the later ones dice forked by their number, so that every option of a decision meets
// the same luck in its look-ahead of that number.
practice::Player lookahead_copy(practice::Game& game, practice::Game& copy, u64 draw) {
  // The whole state is overwritten, so one scratch game serves all look-aheads whatever the last
  // one left in it. The dice are fetched after the copy because they belong to the copied career.
  copy.state() = game.state();
  copy.ledger().entries.clear();
  practice::Dice& dice = copy.account().career->dice;
  if (draw > 0) dice = dice.fork(kLookaheadPurpose + draw);
  return practice::Player(copy);
}

// The mean final rank score of the option over the look-aheads; -1 when the game refuses it.
template <class Send>
double lookahead_score(practice::Game& game, practice::Game& copy, u64 lookaheads,
                       const Send& send) {
  // Two look-aheads ending at 9000 and 11000 score 10000. A single refusal discards the sum, and
  // -1 keeps the option below those with real scores.
  double total = 0;
  for (u64 draw = 0; draw < lookaheads; ++draw) {
    practice::Player player = lookahead_copy(game, copy, draw);
    if (!send(player)) return -1;
    bool goals = false;
    total += gm_finished_score(copy, player, goals);
  }
  return total / static_cast<double>(std::max<u64>(lookaheads, 1));
}

// In the practice game the look-aheads are played on copies of the game; in the simulator on the
// turn's simulated state, when there is one.
std::optional<Candidate> teacher_pick(practice::Game& game, practice::Game& scratch,
                                      const DynValue& raw, const GmState& state,
                                      const std::optional<engines::SimState>& simulated,
                                      const engines::GmLoadedModel& model,
                                      const std::vector<Candidate>& candidates,
                                      const Gm24Teacher& teacher, u64 key) {
  std::vector<double> scores;
  if (teacher.simulator) {
    // Without a simulated state there is no label, so the turn yields no command or wisdom sample,
    // and a Teacher mover leaves it to the practice player.
    if (!simulated) return std::nullopt;
    std::vector<SimOption> options;
    for (const Candidate& c : candidates) options.push_back({c.action, c.wisdom});
    scores = sim_option_scores(model.sim, *simulated, options, teacher.lookaheads, key);
  } else {
    for (const Candidate& c : candidates) {
      scores.push_back(lookahead_score(game, scratch, teacher.lookaheads, [&](practice::Player& p) {
        return command_send(p, raw, state, c.action, c.wisdom);
      }));
    }
  }
  // Starting below the -1 of a refused option gives a label even when all are refused. The strict
  // comparison leaves ties with the earlier candidate, so the wisdom is taken only when it scores
  // higher than the same command without it.
  double best = -2;
  std::optional<Candidate> label;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (scores[k] > best) std::tie(best, label) = std::pair(scores[k], candidates[k]);
  }
  return label;
}

std::array<u8, kGm24Actions> mask_bytes(const engines::GmActionMask& mask) {
  std::array<u8, kGm24Actions> bytes{};
  for (size_t a = 0; a < kGm24Actions; ++a) bytes[a] = mask[a] ? 1 : 0;
  return bytes;
}

// Samples and policy play both encode their states here, so the network meets the same form of
// input in a career as in training.
std::vector<float> observe(const engines::GmLoadedModel& model, const GmState& state) {
  const engines::GmObservation encoded =
      engines::encode_gm_observation(state, *model.world->card_tables, model.sim.pal_outings);
  return {encoded.begin(), encoded.end()};
}

struct Built {
  GmState state;
  double ms = 0;
};

// Builds the state of one screen and times it on a clock that never runs backwards. A state that
// cannot be built ends the career with an error, because no decision could be recorded or made
// from it.
Built build(const engines::GmLoadedModel& model, engines::GmCareerRecord& record,
            const DynValue& reply, GmPhase phase) {
  const auto started = std::chrono::steady_clock::now();
  auto state = engines::build_gm_state(model, record, reply, phase);
  if (!state) throw runtime_error("GM-24 state: " + state.error());
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
  return {std::move(*state), took.count()};
}

// The model's wisdom answer: obtain when its policy prefers it.
bool policy_obtains(const engines::NetworkLayers& network, const std::vector<float>& observation) {
  // The mask opens the two wisdom answers alone, so the network's other actions cannot win. No
  // pick counts as keeping the goddess.
  engines::GmActionMask mask{};
  mask[kKeepGoddess] = mask[kObtainWisdom] = true;
  const std::vector<u8> flags(mask.begin(), mask.end());
  const auto picked =
      engines::gm_masked_pick(engines::mlp_policy_forward(network, observation, flags), mask);
  return picked && picked->action == kObtainWisdom;
}

struct TurnChoice {
  u64 action = 0;
  std::optional<i64> race;  // a fan-goal race the rules run
};

// As the program plays: the rules may rush a fan goal or train stamina, races the model picks are
// left to the race planner and the model then takes the best of the rest.
std::optional<TurnChoice> policy_command(const engines::GmLoadedModel& model,
                                         const engines::NetworkLayers& network,
                                         const GmState& state) {
  const std::vector<float> observation = observe(model, state);
  const std::array<GmPhase, 2> phases = {GmPhase::Command, GmPhase::Wisdom};
  const engines::GmNetworkView view{network, phases};
  const auto sim_mask = engines::gm_sim_command_mask(model.sim, state.sim);
  std::vector<u64> excluded;
  // The first round may pick a race. Unless the fan-goal rule chose it, all five race actions are
  // then excluded and the second round decides among the rest.
  for (int round = 0; round < 2; ++round) {
    const auto decision = engines::gm_decide_screen(
        view, model.sim.race_tables(), state.sim, sim_mask, engines::gm_screen_of(state),
        observation, excluded, model.world->rule_options, model.race_flags);
    // No decision leaves the turn to the practice player, races included.
    if (!decision) return std::nullopt;
    const u64 a = decision->chosen.action;
    if (a < kFirstRace || a > kLastRace) return TurnChoice{a, std::nullopt};
    // The race slots line up with the race actions from 8 on, so action 10 reads slot 2.
    if (decision->chosen.source == u8(engines::GmRuleKind::FanGoalRush))
      return TurnChoice{a, state.race_slots.slots[a - kFirstRace].option.program_id};
    for (u64 r = kFirstRace; r <= kLastRace; ++r) excluded.push_back(r);
  }
  return std::nullopt;
}

u64 random_action(const std::vector<Candidate>& candidates, CounterStream& draws) {
  // The list must not be empty. With the wisdom open each action stands in it twice, so the odds
  // stay even between actions; the wisdom flag of the drawn entry is ignored.
  return candidates[draws.below(candidates.size())].action;
}

// The first decision of the turn's skill phase as the program's skill plan makes it: the turn's
// simulated state, on its Skill screen, with the purchase options the simulator offers.
struct SkillScreen {
  engines::SimState state;
  std::array<u8, kGm24Actions> legal{};
  std::vector<float> observation;
  std::array<std::vector<i64>, 4> plans;  // the skill ids of each option; none for holding
};

// The simulated state of the reply's turn, as the program's skill plan starts it.
std::optional<engines::SimState> turn_sim_state(const engines::GmLoadedModel& model,
                                                engines::GmCareerRecord& record,
                                                const DynValue& reply) {
  // The reply must already be in the model's unfolded form. An unreadable snapshot or a missing
  // setup gives no state, which callers take as no simulated decision this turn.
  const auto snapshot = engines::sim_snapshot_from_reply(reply);
  if (!snapshot) return std::nullopt;
  const engines::GmWorldModel& world = model.world_model();
  const auto setup = engines::career_setup_get(
      model.setup_cache, {world, model.world->master_db, model.world->master_lock}, *snapshot,
      record.running_style, record.parent_summaries, record.builder.extra_numbers);
  if (!setup) return std::nullopt;
  return engines::gm_start_state(model.sim, **setup, *snapshot,
                                 engines::gm_career_memory(record, snapshot->turn));
}

}  // namespace

std::optional<engines::SimState> gm24_turn_sim_state(const engines::GmLoadedModel& model,
                                                     engines::GmCareerRecord& record,
                                                     const DynValue& raw) {
  // Takes the game's raw reply and unfolds it first, unlike the inner function, which expects that
  // done.
  return turn_sim_state(model, record, gm_model_reply(raw));
}

namespace {

// Gives no screen when the turn has no simulated state, when no purchase is due, or when no
// purchase option has a plan. The caller then goes straight on to the command.
std::optional<SkillScreen> skill_screen(const engines::GmLoadedModel& model,
                                        engines::GmCareerRecord& record, const DynValue& reply) {
  auto state = turn_sim_state(model, record, reply);
  if (!state) return std::nullopt;
  const engines::GmWorldModel& world = model.world_model();
  // The same reply has just given a state, which needed this snapshot, so it is read below without
  // another check.
  const auto snapshot = engines::sim_snapshot_from_reply(reply);
  SkillScreen screen{std::move(*state)};
  if (!engines::skill_purchase_due(model.sim, screen.state, screen.state.skill_marker))
    return std::nullopt;
  const u32 options = engines::skill_option_mask(model.sim, screen.state);
  bool buys = false;
  // Option 0 is holding and needs no plan. Options 1 to 3 are purchases, and one without a plan
  // stays illegal even if the simulator's mask allows it.
  for (int k = 0; k < 4; ++k) {
    if (!engines::skill_option_legal(options, k)) continue;
    if (k > 0) {
      const auto plan = engines::skill_purchase_option_plan(model.sim, screen.state, k);
      if (!plan) continue;
      screen.plans[size_t(k)] = plan->skill_ids;
      buys = true;
    }
    screen.legal[kHoldSkills + u64(k)] = 1;
  }
  // Holding alone is no choice, so such a turn gives no skill sample.
  if (!buys) return std::nullopt;
  GmState described;
  engines::GmFeatureCache cache = engines::gm_feature_cache_for(&world, snapshot->turn);
  engines::gm_state_from_sim(described, model, screen.state, {GmPhase::Skill, nullptr, 0, 0, 0}, {},
                             cache);
  screen.observation = observe(model, described);
  return screen;
}

// Buys the skills one call at a time in the plan's order. A refusal stops the rest, though the
// purchases before it have already been sent. An empty plan sends nothing and succeeds, which is
// how holding is scored.
bool skills_send(practice::Player& player, const std::vector<i64>& ids) {
  return attempt([&] {
           for (const i64 id : ids) {
             player.send("gain_skills",
                         {{"gain_skill_info_array", DynArray{DynObject{{"skill_id", id}}}}});
           }
           return true;
         })
      .value_or(false);
}

u64 skill_teacher(const engines::GmLoadedModel& model, practice::Game& game, practice::Game& copy,
                  const SkillScreen& screen, const Gm24Teacher& teacher, u64 key) {
  // The actions are collected in ascending order, with holding first whenever it is legal; the tie
  // rule below rests on that.
  std::vector<u64> actions;
  for (u64 a = kHoldSkills; a <= kLastSkillOption; ++a) {
    if (screen.legal[a]) actions.push_back(a);
  }
  std::vector<double> scores;
  if (teacher.simulator) {
    std::vector<SimOption> options;
    for (const u64 a : actions) options.push_back({.skill_option = int(a - kHoldSkills)});
    scores = sim_option_scores(model.sim, screen.state, options, teacher.lookaheads, key);
  } else {
    for (const u64 a : actions) {
      scores.push_back(lookahead_score(game, copy, teacher.lookaheads, [&](practice::Player& p) {
        return skills_send(p, screen.plans[a - kHoldSkills]);
      }));
    }
  }
  // Ties hold: a purchase must earn its points.
  double best = -2;
  u64 label = kHoldSkills;
  for (std::size_t k = 0; k < actions.size(); ++k) {
    if (scores[k] > best) std::tie(best, label) = std::pair(scores[k], actions[k]);
  }
  return label;
}

// The same legality goes in twice, as flags for the forward pass and as a mask for the pick. No
// pick means holding.
u64 skill_policy(const engines::NetworkLayers& network, const SkillScreen& screen) {
  engines::GmActionMask mask{};
  for (size_t a = 0; a < kGm24Actions; ++a) mask[a] = screen.legal[a] != 0;
  const std::vector<u8> flags(screen.legal.begin(), screen.legal.end());
  const auto picked = engines::gm_masked_pick(
      engines::mlp_policy_forward(network, screen.observation, flags), mask);
  return picked ? picked->action : kHoldSkills;
}

engines::NetworkLayers zero_network() {
  const auto layer = [](u64 out, u64 in) {
    engines::DenseLayer d;
    d.n_in = in;
    d.n_out = out;
    d.weights.assign(out * in, 0.0F);
    d.bias.assign(out, 0.0F);
    return d;
  };
  engines::NetworkLayers n;
  // Three policy layers, then three critic layers, each as wide at its input as the one before at
  // its output. The movers read the network handed to gm24_career_play, so these zeros decide
  // nothing there.
  n.layers = {layer(1, kGm24Inputs), layer(1, 1), layer(kGm24Actions, 1),
              layer(1, kGm24Inputs), layer(1, 1), layer(1, 1)};
  return n;
}

}  // namespace

std::shared_ptr<engines::GmLoadedModel> gm24_practice_model(u64 world_seed, const Path& folder) {
  const Path mdb = folder / "master.mdb";
  // The database has to be on disk before the world is loaded, because the loader is given its
  // path.
  write_file_atomic(mdb, practice::master_database(practice::make_world(world_seed)));
  engines::GmManifest manifest;
  manifest.phases = {GmPhase::Command, GmPhase::Wisdom};
  manifest.trained = DynObject{};
  auto world = engines::gm_world_load(manifest, {}, std::string(engines::kGmBuiltinSource), mdb,
                                      folder / "engine");
  if (!world) throw runtime_error("the practice world for GM-24: " + world.error());
  auto model = std::make_shared<engines::GmLoadedModel>();
  model->package.manifest = manifest;
  model->package.network = zero_network();
  model->world = std::move(*world);
  // The simulator's world is derived from the loaded one, so it is set after the world has moved
  // into the model.
  model->sim = engines::gm_sim_world(model->world->world);
  return model;
}

// Policy and Taught need a network, as it is dereferenced unchecked; the other movers may pass
// null. The model is shared between careers on several threads, while game, record, player and
// scratch game belong to this call.
Gm24Career gm24_career_play(const engines::GmLoadedModel& model, u64 world_seed, u64 career_seed,
                            Gm24Mover mover, const engines::NetworkLayers* network,
                            const Gm24Teacher& teacher) {
  ManualClock clock;
  practice::Game game(world_seed, clock);
  // The seed enters the game as the number of careers begun before this one: seed 7000 sets 6999.
  game.account().careers_started = static_cast<int>(career_seed - 1);
  engines::GmCareerRecord record;
  // The watcher is set before the start, so that the career's opening call is in the record too.
  record_calls(game, record);
  practice::Player player(game);
  player.start(practice::kGrandMasters);
  // Random play draws from a stream of its own and leaves the game's dice alone.
  CounterStream draws(career_seed, kRandomStream);
  practice::Game scratch(world_seed, clock);

  Gm24Career career;
  std::vector<Gm24Sample> samples;
  while (true) {
    // Each pass begins at a home turn with no event waiting. The practice player handles what lies
    // between, and the loop ends when the career is no longer running.
    player.play_until(gm_at_home_turn);
    if (player.career().outcome != practice::Outcome::Running) break;
    DynValue raw = player.send("load_career");
    if (const auto screen = skill_screen(model, record, gm_model_reply(raw))) {
      std::optional<u64> pick;
      // A Taught career stores the teacher's label but plays the policy's pick, so it collects
      // labels for the turns the policy itself reaches.
      if (mover == Gm24Mover::Teacher || mover == Gm24Mover::Taught) {
        const u64 label = skill_teacher(model, game, scratch, *screen, teacher,
                                        decision_key(career_seed, player.career().turn, 0));
        samples.push_back({screen->observation, screen->legal, u8(label), 0});
        if (mover == Gm24Mover::Teacher) pick = label;
      }
      if (mover == Gm24Mover::Taught || mover == Gm24Mover::Policy)
        pick = skill_policy(*network, *screen);
      // Holding sends nothing and keeps the reply. After a purchase attempt the turn is loaded
      // again even when it was refused, since part of the plan may have gone through.
      if (pick && *pick != kHoldSkills) {
        if (!skills_send(player, screen->plans[*pick - kHoldSkills])) ++career.refused;
        raw = player.send("load_career");
      }
    }
    const DynValue reply = gm_model_reply(raw);
    Built command = build(model, record, reply, GmPhase::Command);
    career.state_build_ms.push_back(command.ms);
    // An objective race leaves nothing to decide: it is entered and the loop starts over, without
    // a sample and without counting the turn.
    if (command.state.objective_race) {
      if (!race_send(player, raw, std::nullopt))
        throw runtime_error("an objective race turn offers no race");
      continue;
    }
    const bool wisdom_open = command.state.wisdom_open != 0;
    const std::vector<Candidate> candidates = candidates_of(command.state, wisdom_open);
    // With no command to choose, the practice player moves until the turn number changes. The
    // number is copied into the test, so it does not follow the career.
    if (candidates.empty()) {
      player.play_until([turn = player.career().turn](auto& c) { return c.turn != turn; });
      continue;
    }
    // Counted only where there was a choice, which makes this the divisor of the decided share.
    ++career.turns;
    std::optional<Built> wisdom;
    if (wisdom_open) {
      wisdom = build(model, record, reply, GmPhase::Wisdom);
      career.state_build_ms.push_back(wisdom->ms);
    }

    const bool teaching = mover == Gm24Mover::Teacher || mover == Gm24Mover::Taught;
    const bool policy = mover == Gm24Mover::Taught || mover == Gm24Mover::Policy;
    std::optional<Candidate> label;
    if (teaching) {
      // The teacher judges command and wisdom as a pair, on the state before any wisdom. The pair
      // is then split into two samples, one for each screen.
      label = teacher_pick(
          game, scratch, raw, command.state,
          teacher.simulator ? turn_sim_state(model, record, gm_model_reply(raw)) : std::nullopt,
          model, candidates, teacher, decision_key(career_seed, player.career().turn, 1));
      if (label && wisdom) {
        samples.push_back({observe(model, wisdom->state),
                           mask_bytes(engines::gm_screen_of(wisdom->state).mask),
                           u8(label->wisdom ? kObtainWisdom : kKeepGoddess), 0});
      }
    }
    // As in the program, the wisdom comes first and the command is decided on the screen after it.
    bool obtain = false;
    if (wisdom) {
      // The Teacher follows its label and the policy its network; Random and Baseline never take
      // the wisdom at this step.
      obtain = mover == Gm24Mover::Teacher ? label && label->wisdom
               : policy                    ? policy_obtains(*network, observe(model, wisdom->state))
                                           : false;
    }
    // The wisdom changes the turn, so reply and state are taken anew before the command is sampled
    // or decided. If the game refuses it, the earlier ones still hold.
    if (obtain && attempt([&] { return player.send("spirit_use"); })) {
      raw = player.send("load_career");
      command = build(model, record, gm_model_reply(raw), GmPhase::Command);
      career.state_build_ms.push_back(command.ms);
    }
    // The label was chosen before the wisdom step. If its command is closed on the screen now
    // shown, the sample is dropped, so no label falls outside its mask.
    if (label && command.state.command_open[label->action]) {
      samples.push_back({observe(model, command.state),
                         mask_bytes(engines::gm_screen_of(command.state).mask), u8(label->action),
                         0});
    }

    std::optional<u64> played;
    std::optional<i64> race;
    if (mover == Gm24Mover::Teacher && label) played = label->action;
    if (policy) {
      if (const auto choice = policy_command(model, *network, command.state)) {
        played = choice->action;
        race = choice->race;
      }
    }
    if (mover == Gm24Mover::Random) played = random_action(candidates, draws);
    if (race && race_send(player, raw, race)) {
      ++career.decided;
      continue;
    }
    // The wisdom flag is false because the wisdom, if wanted, was sent above; asking again would
    // send it twice.
    if (played && command_send(player, raw, command.state, *played, false)) {
      ++career.decided;
      continue;
    }
    // Reached when the mover chose nothing, as Baseline does on each turn, or when the game
    // refused the choice. The practice player finishes the turn and it does not count as decided.
    player.play_until([turn = player.career().turn](auto& c) { return c.turn != turn; });
  }
  career.rank_score = gm_finished_score(game, player, career.goals_met);
  // The samples carried a zero target until now, because the final score is known only once the
  // career is over.
  for (Gm24Sample& sample : samples) sample.value_target = career.rank_score / kValueScale;
  career.samples = std::move(samples);
  return career;
}

}  // namespace velmor::fit
