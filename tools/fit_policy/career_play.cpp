#include "fit_policy/career_play.h"

#include "career/decision/gl_engine.h"
#include "core/files/files.h"
#include "engines/brain/brain.h"
#include "engines/brain/career_end_value.h"
#include "engines/brain/rank_score.h"
#include "engines/brain/skill_shop_plan.h"
#include "fit_policy/fit_pack.h"
#include "practice/career/commands.h"
#include "practice/master/master_database.h"
#include "practice/support/player.h"
#include "practice/tables/engine_tables.h"
#include "practice/world/world.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

// The player keeps races to the race planner.
const std::vector<u64> kBannedSlots = {8, 9};

Path server_folder(const PracticeInstall& install) {
  return install.folder / "bundle_data" / "server";
}
Path engine_folder(const PracticeInstall& install) {
  return install.folder / "bundle_data" / "engine";
}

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

size_t policy_slot(const engines::NetworkLayers& layers, const engines::TurnView& view) {
  const std::vector<u8> flags(view.legal.begin(), view.legal.end());
  const std::vector<float> scores = engines::mlp_policy_forward(layers, view.observation, flags);
  return static_cast<size_t>(std::max_element(scores.begin(), scores.end()) - scores.begin());
}

DynArray open_commands(const DynValue& data) {
  DynArray open;
  for (const DynValue& command : data["home_info"]["command_info_array"].items()) {
    if (command["is_enable"].truthy()) open.push_back(command);
  }
  return open;
}

// Sends the command of that id as the practice player would; false when the game has none or
// refuses it, and the player then plays the turn.
bool command_send(practice::Player& player, const DynArray& open, i64 command_id) {
  for (const DynValue& command : open) {
    if (command["command_id"].as_int() != command_id) continue;
    const bool outing = command["command_type"] == static_cast<int>(practice::CommandType::Outing);
    return attempt([&] {
             player.send("exec_command", {{"command_type", command["command_type"]},
                                          {"command_id", outing ? 0 : command["command_id"]},
                                          {"command_group_id", outing ? command["command_id"] : 0},
                                          {"current_vital", player.career().energy}});
             return true;
           })
        .value_or(false);
  }
  return false;
}

}  // namespace

PracticeInstall practice_install(u64 world_seed, const Path& folder) {
  const practice::World world = practice::make_world(world_seed);
  write_file_atomic(folder / "master.mdb", practice::master_database(world));
  for (const auto& [name, content] : practice::engine_tables(world))
    write_file_atomic(folder / name, content);
  platform::create_folders(server_folder({world_seed, folder}) / "data" / "events");
  platform::create_folders(engine_folder({world_seed, folder}));
  return {world_seed, folder};
}

CareerRecord career_play(const PracticeInstall& install, u64 career_seed,
                         const engines::NetworkLayers& layers, Mover mover) {
  std::unique_ptr<engines::Brain> brain = brain_for(install, layers);
  ManualClock clock;
  practice::Game game(install.world_seed, clock);
  // A career's draws are those of its number on the account.
  game.account().careers_started = static_cast<int>(career_seed - 1);
  practice::Player player(game);
  player.start(practice::kGrandLive);

  CareerRecord record;
  std::vector<double> end_terms;
  std::optional<career::GlEngineMemory> memory;
  int last_turn = 0;
  const engines::EvaluateOptions options{.banned_slots = kBannedSlots};
  player.play_until([&](const practice::Career& career) {
    if (career.turn == last_turn || career.screen != practice::Screen::Home ||
        !career.events.empty())
      return false;
    last_turn = career.turn;
    const DynValue data = player.send("load_career");
    auto view = brain->with_core<engines::TurnView>(
        [&](engines::BrainCore& core) { return engines::turn_view(core, data, options); });
    if (!view) throw runtime_error(view.error());
    const DynArray open = open_commands(data);
    const auto taught = career::gl_engine_decide(data["chara_info"], open, memory);
    const auto taught_slot =
        taught ? slot_of(*view, taught->command["command_id"].as_int().value_or(0)) : std::nullopt;
    record.final_points = rank_points(view->state);
    if (taught_slot) {
      record.turns.push_back({view->observation, view->legal, static_cast<u8>(*taught_slot), 0});
      end_terms.push_back(end_value_term(view->state));
    }
    const std::optional<size_t> move =
        mover == Mover::Policy ? std::optional(policy_slot(layers, *view)) : taught_slot;
    if (move) command_send(player, open, view->move_ids[*move]);
    player.send("load_career");
    return false;
  });
  record.goals_met = player.career().outcome == practice::Outcome::Completed;
  for (size_t k = 0; k < record.turns.size(); ++k) {
    record.turns[k].value_target = (record.final_points - end_terms[k]) / 10000.0;
  }
  return record;
}

}  // namespace velmor::fit
