/*
 * Prepares the runner in two stages. The first turns the preset into run settings, builds the
 * strategy and the log from them, and publishes a fresh status; the second needs the career's own
 * state and adds the profile and the filler races to those same settings. So career_start_run has
 * to come before career_take_up, which reads the settings and the snapshot that the first stage
 * left in runner.career.
 */
#include "career/start/career_setup.h"

#include "career/grand_live/lesson_pick.h"
#include "career/runner/career_runner.h"
#include "career/start/filler_races.h"
#include "core/value/lenient.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "data/files/file_names.h"
#include "data/routes/career_route.h"
#include "data/snapshot/game_data_snapshot.h"
#include "game/api/career_api.h"
#include "roster/presets/preset_normalize.h"
#include "roster/presets/training_engine.h"
#include "roster/profiles/character_profile.h"

namespace velmor::career {
namespace {

constexpr u64 kRunIdSuffixes = 0x10000;

// Fills only keys that are missing or null, so a preset's own 0 or false stands. Nested values are
// not merged: a preset with "tier_thresholds" of just {"3": 40} keeps exactly that and gains no
// "7" or "8".
void mant_defaults_fill(DynValue& config) {
  if (!config.is_null() && !config.is_object()) throw py_attribute_error(config, "setdefault");
  const DynObject defaults{
      {"bbq_unmaxxed_cards", 2},
      {"charm_failure_rate", 15},
      {"tier_thresholds", DynObject{{"3", 31}, {"7", 100}, {"8", 99'999'999'999}}},
      {"whistle_focus_summer", true},
      {"focus_summer_classic", 2},
      {"focus_summer_senior", 2},
      {"mega_summer_bonus", 50},
      {"mega_race_penalty", 100}};
  for (const auto& [key, value] : defaults) {
    if (config[key].is_null()) config.set(key, value);
  }
}

// Every career starts the Grand Live engine afresh, which also forgets which engine played last;
// only a Grand Masters career starts that scenario's engine.
void learned_engines_begin(const LearnedEngines& engines, ScenarioKind scenario,
                           StrategyContext& strategy) {
  // This one is begun even when another scenario is played; the strategy gets it only in the
  // branch below.
  if (engines.grand_live) engines.grand_live->career_begin();
  if (scenario == ScenarioKind::GrandLive) strategy.learned_player = engines.grand_live;
  if (scenario == ScenarioKind::GrandMasters && engines.grand_masters) {
    engines.grand_masters->career_begin();
    strategy.engine_hooks = engines.grand_masters;
  }
}

StrategyContext strategy_for(ScenarioKind scenario, const data::GameDataSnapshot& data) {
  StrategyContext strategy{.scenario_kind = scenario, .lesson_engine = true};
  if (scenario == ScenarioKind::GrandLive) {
    strategy.lessons = grand_live_planner_load(data.base_folder);
  }
  for (const auto& [card_id, card] : data.support_card_charas) {
    // Keys that are not plain integers are skipped, so a strange entry in the data costs one card
    // and not the career.
    if (const auto id = parse_plain_int(card_id)) strategy.support_card_charas[*id] = card.chara;
  }
  return strategy;
}

// It names the run's files, so it must differ even within one second.
std::string run_id_make(const RunnerClock& clock) {
  // The suffix is padded to four hex digits, so 255 becomes "00ff" and the ids keep one length.
  return fmt::format("{}-{:04x}", clock.stamp_text(),
                     PyRandom::from_entropy().below(kRunIdSuffixes));
}

// Builds the whole status aside and then swaps it in under one lock, so that a reader sees either
// the last run or this one and never a mix. It is the last step of career_start_run, after those
// that may reject the preset.
void status_reset(CareerRunner& runner, i64 scenario_id, const RunOptions& options) {
  const double now = runner.clock.now();
  DynObject status = initial_run_status();
  status.update({{"run_id", run_id_make(runner.clock)},
                 {"running", true},
                 {"preset", py_str_or_empty(runner.career.settings["name"])},
                 {"scenario_id", scenario_id},
                 {"start_time", options.started_at > 0 ? options.started_at : now},
                 {"failed_commands", DynArray{}}});
  runner.run_state.clear_stop();
  runner.run_state.resume();

  {
    const auto shared = runner.run_state.lock();
    // The history is the one part of the old status that is carried over, and it has to be read
    // before the move below replaces it.
    status.set("run_history", shared->status["run_history"]);
    shared->status = std::move(status);
    shared->burn_clocks = options.burn_clocks;
  }
  const auto session = runner.run_state.session();
  try {
    // The session's store is a record beside the run: when it fails, the error is noted there and
    // the career starts all the same.
    session->store.begin_or_resume(now);
  } catch (const Error& error) {
    session->note_error("begin", error.message());
  }
}

// Matches on the trainee's ids and aptitudes together with the scenario, name and mode in the run
// settings, so those have to be built already.
roster::CharacterProfile profile_of(const CareerRunner& runner, const DynValue& chara_info) {
  const data::GameDataSnapshot& data = *runner.career.data;
  const DynValue& settings = runner.career.settings;
  const i64 card_id = quiet_int(chara_info["card_id"]);
  const roster::CharacterProfileStore store{
      .folder = data::data_file_path(data.base_folder, data::file::kCharacterProfilesFolder),
      .modes_file = runner.files.runtime_folder() / data::file::kCharacterProfileModes};
  return roster::match_character_profile(store,
                                         {.card_id = card_id,
                                          .chara_id = data::chara_id_of_card(card_id),
                                          .scenario_id = settings["scenario_id"],
                                          .preset = settings["name"],
                                          .aptitudes = chara_info,
                                          .trainee_name = data.chara_list[std::to_string(card_id)],
                                          .distance = {},
                                          .mode_override = settings["character_profile_mode"]});
}

// A profile that changes the run is merged into the preset's scoring, which keeps the scoring keys
// that the profile does not name. One in hint mode leaves the scoring alone and only stores its
// overrides for others to read; without overrides it leaves no trace.
void profile_apply(DynValue& settings, const roster::CharacterProfile& profile) {
  const DynObject& overrides = profile.scoring_v2_overrides;
  if (profile.changes_the_run()) {
    DynValue& scoring = settings.slot(roster::kScoringBlock);
    scoring = json_deep_merge(scoring.members(), overrides);
    kRunnerLog.info("Character profile {} sets this career's scoring.", profile.display_name);
  } else if (profile.mode == roster::ProfileMode::Hint && !overrides.empty()) {
    settings.set("_character_profile_hint", DynObject{{"overrides", overrides},
                                                      {"profile_id", profile.profile_id},
                                                      {"matched_via", profile.matched_via}});
  }
}

}  // namespace

DynValue run_settings_build(DynValue preset, i64 scenario_id) {
  // Null passes and becomes settings made of defaults; a text or a filled list is an error.
  if (preset.truthy() && !preset.is_object()) throw py_attribute_error(preset, "get");
  // The scenario that the game client reports replaces the one saved in the preset, since the
  // later steps take it from the settings.
  preset.set("scenario_id", scenario_id);
  DynValue settings = roster::preset_stop_and_spark_keys(std::move(preset));
  // A preset that was exported from a run may still hold what only that run could set.
  for (const auto key : {"_capture_goddess_retry", "_capture_fan_farm", "_capture_risky",
                         "_capture_evolution", "_character_profile_hint"}) {
    settings.remove(key);
  }
  mant_defaults_fill(settings.slot("mant_config"));
  return settings;
}

void career_start_run(CareerRunner& runner, DynValue preset, const RunOptions& options) {
  const i64 scenario_id = runner.api.scenario_id();
  const auto scenario = scenario_kind_of(scenario_id);
  // Checked before the reset, so that an unknown scenario leaves the last career's data in place.
  if (!scenario) throw value_error(fmt::format("Velmor cannot play scenario {}", scenario_id));

  runner.reset_career();
  CareerState& career = runner.career;
  // The order matters from here on: the log is made from these settings, and the status takes the
  // preset's name from them.
  career.settings = run_settings_build(std::move(preset), scenario_id);
  career.strategy = strategy_for(*scenario, *career.data);
  learned_engines_begin(runner.engines, *scenario, career.strategy);
  career.log.emplace(career.settings, scenario_id, runner.clock.local_time());
  career.save_report = options.save_report;
  runner.api.api_capture_set(options.save_report);
  status_reset(runner, scenario_id, options);
}

void career_take_up(CareerRunner& runner, const DynValue& state) {
  const DynValue& data = state["data"];
  const DynValue& chara_info = data["chara_info"];
  // A missing or zero turn counts as turn 1.
  runner.run_state.set("start_turn", std::max<i64>(quiet_int(chara_info["turn"]), 1));
  maiden_flags_restore(runner.career.races.state, data["race_history"]);
  profile_apply(runner.career.settings, profile_of(runner, chara_info));
  // Comes last because it adds to the settings' race list, which has to be complete before the
  // career is played.
  filler_races_plan(runner, chara_info);
}

}  // namespace velmor::career
