#include "fit_policy/career_play.h"

#include <fmt/core.h>

#include <atomic>
#include <thread>

#include "career/decision/gl_engine.h"
#include "career/decision/strategy_context.h"
#include "career/grand_live/lesson_pick.h"
#include "career/state/stats.h"
#include "core/files/files.h"
#include "core/text/numbers.h"
#include "data/files/file_names.h"
#include "engines/brain/brain.h"
#include "engines/brain/career_end_value.h"
#include "engines/brain/rank_score.h"
#include "engines/brain/skill_shop_plan.h"
#include "engines/brain/turn_moves.h"
#include "fit_policy/career_code.h"
#include "fit_policy/fit_pack.h"
#include "fit_policy/practice_command.h"
#include "practice/master/master_database.h"
#include "practice/support/player.h"
#include "practice/tables/engine_tables.h"
#include "practice/tables/shipped_tables.h"
#include "practice/world/world.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

// The player keeps races to the race planner.
const std::vector<u64> kBannedSlots = {8, 9};
// The turn decision as the player asks it: races banned, and trainings whose gain a capped stat
// would waste dropped.
const engines::EvaluateOptions kTurnOptions{.banned_slots = kBannedSlots, .cap_filter = true};
// More lessons than a turn's tokens could ever pay for: a board that never runs dry is a fault.
constexpr int kMostLessonsInATurn = 12;
constexpr size_t kEndOfPurchases = engines::kSlotEndPurchases;

Path server_folder(const PracticeInstall& install) {
  return install.folder / "bundle_data" / "server";
}
Path engine_folder(const PracticeInstall& install) {
  return install.folder / "bundle_data" / "engine";
}
// Velmor's shipped tables, where the lesson rules read the squares and songs.
Path data_base(const PracticeInstall& install) { return install.folder / "velmor"; }

std::unique_ptr<engines::Brain> brain_for(const PracticeInstall& install,
                                          const engines::NetworkLayers& layers) {
  const std::string pack = fit_pack_write(layers, DynObject{});
  const Path pack_path = engine_folder(install) / "models.refpack";
  engines::BrainPaths paths{
      .master_mdb = install.folder / "master.mdb",
      .server_folder = server_folder(install),
      .engine_folder = engine_folder(install),
      .pack_reader = [pack, pack_path](const Path& path) -> std::optional<std::string> {
        if (path == pack_path) return pack;
        return std::nullopt;
      }};
  auto brain = engines::brain_build(paths, std::nullopt);
  if (!brain) throw runtime_error(brain.error());
  return std::move(*brain);
}

// The part of the state's value that the engine adds on its own, outside the value network.
double end_value_term(const engines::EngineState& state) {
  const engines::PolicyTables& tables = *state.deck_tables;
  if (!tables.knobs.knob_3_on) return 0;
  const engines::SkillShopPlan plan =
      engines::skill_shop_plan(state, tables.skill_options, tables.skills);
  const i64 points =
      engines::rank_score_total(tables.skills, state.stats, state.skill_levels,
                                state.style_aptitudes, state.distance_aptitudes, state.rarity);
  const engines::ObjectiveCalendar calendar =
      engines::objective_calendar_build(state.route_race_ids, tables);
  return tables.knobs.knob_2 *
         engines::career_end_value(state, plan.gain, points, tables, calendar);
}

double rank_points(const engines::EngineState& state) {
  const engines::PolicyTables& tables = *state.deck_tables;
  return static_cast<double>(engines::rank_score_total(tables.skills, state.stats,
                                                       state.skill_levels, state.style_aptitudes,
                                                       state.distance_aptitudes, state.rarity));
}

std::optional<size_t> slot_of(const engines::TurnView& view, i64 command_id) {
  for (size_t slot = 0; slot < kSlots; ++slot) {
    if (view.legal[slot] && view.move_ids[slot] == command_id) return slot;
  }
  return std::nullopt;
}

struct PolicyMove {
  size_t slot = 0;
  double probability = 1;
};

// The most probable slot, or one drawn by the probabilities when `draws` is given.
PolicyMove policy_move(const engines::NetworkLayers& layers, const engines::TurnView& view,
                       CounterStream* draws) {
  const std::vector<u8> flags(view.legal.begin(), view.legal.end());
  const std::vector<float> scores = engines::mlp_policy_forward(layers, view.observation, flags);
  const std::vector<double> p = legal_softmax(scores, view.legal);
  if (!draws) {
    const size_t best =
        static_cast<size_t>(std::max_element(scores.begin(), scores.end()) - scores.begin());
    return {best, p[best]};
  }
  double left = draws->uniform();
  size_t last_legal = 0;
  for (size_t slot = 0; slot < kSlots; ++slot) {
    if (!view.legal[slot]) continue;
    last_legal = slot;
    if (left < p[slot]) return {slot, p[slot]};
    left -= p[slot];
  }
  return {last_legal, p[last_legal]};
}

DynArray open_commands(const DynValue& data) {
  DynArray open;
  for (const DynValue& command : data["home_info"]["command_info_array"].items()) {
    if (command["is_enable"].truthy()) open.push_back(command);
  }
  return open;
}

// Sends the command of that id as Velmor would; false when the game has none or refuses it.
bool command_send(practice::Player& player, const DynArray& open, i64 command_id) {
  for (const DynValue& command : open) {
    if (command["command_id"].as_int() != command_id) continue;
    return attempt([&] {
             practice_command_exec(player, command);
             return true;
           })
        .value_or(false);
  }
  return false;
}

bool race_enter(practice::Player& player, i64 program_id) {
  player.buy_skills();
  return attempt([&] {
           player.send("race_entry", {{"program_id", program_id}});
           return true;
         })
      .value_or(false);
}

// One career's turns as the mover plays them, each one the teacher labels recorded.
class TurnRecorder {
 public:
  TurnRecorder(const engines::NetworkLayers& layers, Mover mover, CounterStream& draws)
      : layers_(layers), mover_(mover), draws_(draws) {}

  // The mover's slot of the view, recorded with the teacher's when there is one.
  std::optional<size_t> move(const engines::TurnView& view, std::optional<size_t> taught) {
    std::optional<size_t> move = taught;
    double probability = 1;
    if (mover_ != Mover::Teacher) {
      const PolicyMove chosen =
          policy_move(layers_, view, mover_ == Mover::Sampled ? &draws_ : nullptr);
      move = chosen.slot;
      probability = chosen.probability;
    }
    if (taught) {
      turns.push_back({.observation = view.observation,
                       .legal = view.legal,
                       .move = static_cast<u8>(*taught),
                       .played = static_cast<u8>(*move),
                       .played_probability = probability});
      end_terms.push_back(end_value_term(view.state));
    }
    return move;
  }

  std::vector<TurnSample> turns;
  std::vector<double> end_terms;

 private:
  const engines::NetworkLayers& layers_;
  Mover mover_;
  CounterStream& draws_;
};

std::optional<size_t> square_slot(const engines::TurnView& view, const std::string& square_id) {
  const auto id = parse_plain_int(square_id);
  for (size_t slot = engines::kSlotBuyFirst; slot <= engines::kSlotBuyReserved; ++slot) {
    if (id && view.legal[slot] && view.move_ids[slot] == *id) return slot;
  }
  return std::nullopt;
}

// The lessons of one turn, as Velmor takes them before the turn's command: the lesson rules (the
// teacher) name a square or none, the engine sees the board with its squares open, and a move of
// the mover's that is no purchase leaves the lesson to the rules, as in play.
void lessons_take(engines::Brain& brain, career::LessonPlanner& planner, practice::Player& player,
                  TurnRecorder& recorder) {
  const career::StrategyContext context{.scenario_kind = career::ScenarioKind::GrandLive,
                                        .lesson_engine = true};
  const engines::EvaluateOptions options{.skip_command_info = true, .squares_open = true};
  for (int lesson = 0; lesson < kMostLessonsInATurn; ++lesson) {
    const DynValue data = player.send("load_career");
    auto view = brain.with_core<engines::TurnView>(
        [&](engines::BrainCore& core) { return engines::turn_view(core, data, options); });
    if (!view) throw runtime_error(view.error());
    const auto taught = planner.next_lesson(context, data, DynValue());
    std::optional<size_t> taught_slot =
        taught ? square_slot(*view, taught->square_id)
               : (view->legal[kEndOfPurchases] ? std::optional(kEndOfPurchases) : std::nullopt);
    const std::optional<size_t> move = recorder.move(*view, taught_slot);
    std::optional<i64> square;
    if (move && *move >= engines::kSlotBuyFirst && *move <= engines::kSlotBuyReserved) {
      square = view->move_ids[*move];
    } else if (!move || *move != kEndOfPurchases) {
      if (taught) square = parse_plain_int(taught->square_id);
    }
    if (!square) return;
    const bool bought = attempt([&] {
                          player.send("master_square", {{"square_id", *square}});
                          return true;
                        }).value_or(false);
    if (!bought) return;
  }
}

}  // namespace

PracticeInstall practice_install(u64 world_seed, const Path& folder) {
  const practice::World world = practice::make_world(world_seed);
  write_file_atomic(folder / "master.mdb", practice::master_database(world));
  for (const auto& [name, content] : practice::engine_tables(world))
    write_file_atomic(folder / name, content);
  platform::create_folders(server_folder({world_seed, folder}) / "data" / "events");
  platform::create_folders(engine_folder({world_seed, folder}));
  const Path base = data_base({world_seed, folder});
  for (const auto& [name, content] : practice::shipped_tables(world))
    write_file_atomic(data::data_folder(base) / name, content);
  platform::create_folders(data::public_data_folder(base));
  return {world_seed, folder, game_data_build(base, folder / "master.mdb")};
}

PracticeWorlds practice_worlds(u64 first_world, u64 count, const Path& folder) {
  PracticeWorlds worlds;
  for (u64 world = first_world; world < first_world + count; ++world)
    worlds.installs.push_back(practice_install(world, folder / fmt::format("world-{}", world)));
  return worlds;
}

namespace {

// One practice career, every screen that asks for a decision answered as Velmor answers it.
class FitCareer {
 public:
  FitCareer(const PracticeInstall& install, u64 career_seed, const engines::NetworkLayers& layers,
            Mover mover, u64 draw_seed)
      : brain_(brain_for(install, layers)),
        draws_(draw_seed, career_seed),
        game_(install.world_seed, clock_),
        player_(game_),
        recorder_(layers, mover, draws_),
        planner_(career::grand_live_planner_load(data_base(install))),
        code_(*install.game_data, *brain_, scratch_.path(), mover != Mover::Teacher) {
    // A career's draws are those of its number on the account.
    game_.account().careers_started = static_cast<int>(career_seed - 1);
    player_.start(practice::kGrandLive);
  }

  CareerRecord play() {
    player_.play_until([&](const practice::Career&) {
      while (player_.career().outcome == practice::Outcome::Running) {
        if (!player_.career().events.empty()) {
          event_answer();
        } else if (player_.career().screen == practice::Screen::Home) {
          home_turn();
        } else {
          return false;  // a race or a live, which the player steps through
        }
      }
      return true;
    });
    return record();
  }

 private:
  void event_answer() {
    const DynValue data = player_.send("load_career");
    const DynValue& event = data["unchecked_event_array"].items().front();
    const size_t options = event["event_contents_info"]["choice_array"].size();
    DynArray rows;
    if (options >= 2) {
      rows =
          player_
              .send("get_choice_reward", {{"event_id", event["event_id"]}})["choice_reward_array"]
              .items();
    }
    const i64 answer = options == 0 ? 0 : code_.event_answer(data, rows, last_training_);
    player_.send("check_event", {{"event_id", event["event_id"]}, {"choice_number", answer}});
  }

  void home_turn() {
    const int turn = player_.career().turn;
    lessons_take(*brain_, *planner_, player_, recorder_);
    const DynValue data = player_.send("load_career");
    auto view = brain_->with_core<engines::TurnView>(
        [&](engines::BrainCore& core) { return engines::turn_view(core, data, kTurnOptions); });
    if (!view) throw runtime_error(view.error());
    record_.final_points = rank_points(view->state);
    if (const i64 race = code_.race_for_turn(data); race != 0 && race_enter(player_, race)) {
      ++record_.races;
      last_training_.reset();
      return;
    }
    const DynArray open = open_commands(data);
    const auto taught = career::gl_engine_decide(data["chara_info"], open, memory_);
    const i64 taught_id = taught ? taught->command["command_id"].as_int().value_or(0) : 0;
    const auto taught_slot = taught ? slot_of(*view, taught_id) : std::nullopt;
    const auto move = recorder_.move(*view, taught_slot);
    const i64 chosen = move ? view->move_ids[*move] : taught_id;
    // A move that the game refuses leaves the turn to the rules, as in play.
    const bool sent = command_send(player_, open, chosen) ||
                      (chosen != taught_id && command_send(player_, open, taught_id));
    if (!sent)
      throw runtime_error(
          fmt::format("turn {}: the game took neither the engine's command nor the "
                      "rules' ({} and {})",
                      turn, chosen, taught_id));
    ++record_.commands;
    last_training_ = career::training_stat(chosen) ? std::optional(chosen) : std::nullopt;
  }

  CareerRecord record() {
    record_.goals_met = player_.career().outcome == practice::Outcome::Completed;
    record_.last_turn = player_.career().turn;
    record_.engine_events = code_.engine_answers();
    record_.turns = std::move(recorder_.turns);
    for (size_t k = 0; k < record_.turns.size(); ++k) {
      TurnSample& turn = record_.turns[k];
      turn.outcome = record_.final_points / kPointsScale;
      turn.value_target = (record_.final_points - recorder_.end_terms[k]) / kPointsScale;
      turn.goals_met = record_.goals_met;
    }
    return std::move(record_);
  }

  const TempFolder scratch_;
  std::unique_ptr<engines::Brain> brain_;
  CounterStream draws_;
  ManualClock clock_;
  practice::Game game_;
  practice::Player player_;
  TurnRecorder recorder_;
  std::shared_ptr<career::LessonPlanner> planner_;
  CareerCode code_;
  std::optional<career::GlEngineMemory> memory_;
  std::optional<i64> last_training_;
  CareerRecord record_;
};

}  // namespace

CareerRecord career_play(const PracticeInstall& install, u64 career_seed,
                         const engines::NetworkLayers& layers, Mover mover, u64 draw_seed) {
  return FitCareer(install, career_seed, layers, mover, draw_seed).play();
}

Played careers_play(const PracticeWorlds& worlds, u64 first, u64 count,
                    const engines::NetworkLayers& layers, Mover mover, int threads, u64 draw_seed) {
  std::vector<std::optional<CareerRecord>> records(count);
  std::vector<std::string> failures(count);
  std::atomic<u64> next{0};
  {
    std::vector<std::jthread> pool;
    for (int w = 0; w < std::max(threads, 1); ++w) {
      pool.emplace_back([&] {
        for (u64 k = next++; k < count; k = next++) {
          try {
            records[k] =
                career_play(worlds.of_career(first + k), first + k, layers, mover, draw_seed);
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
  u64 races = 0;
  u64 engine_events = 0;
  for (u64 k = 0; k < count; ++k) {
    if (!records[k])
      throw runtime_error(fmt::format("career of seed {}: {}", first + k, failures[k]));
    played.turns.insert(played.turns.end(), records[k]->turns.begin(), records[k]->turns.end());
    played.points.push_back(records[k]->final_points);
    points += records[k]->final_points;
    goals += records[k]->goals_met ? 1 : 0;
    races += records[k]->races;
    engine_events += records[k]->engine_events;
  }
  const auto per_career = [&](double total) { return total / static_cast<double>(count); };
  played.mean_points = per_career(points);
  played.goals_share = per_career(static_cast<double>(goals));
  played.mean_score = per_career(points - kFailedGoalPoints * static_cast<double>(count - goals));
  played.races = per_career(static_cast<double>(races));
  played.engine_events = per_career(static_cast<double>(engine_events));
  return played;
}

}  // namespace velmor::fit
