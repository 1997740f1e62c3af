// The program's one career runner: what every step of a career works with. It is used by one thread
// at a time: the one that starts a career, and then the one that plays it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "career/decision/learned_player.h"
#include "career/events/event_book.h"
#include "career/events/event_recorder.h"
#include "career/evolution/evolution_catalogue.h"
#include "career/records/paperwork.h"
#include "career/records/run_files.h"
#include "career/runner/career_state.h"
#include "career/runner/run_state.h"
#include "career/runner/runner_clock.h"
#include "career/runner/runner_log.h"
#include "core/random/py_random.h"

namespace velmor::data {
class GameDataHolder;
}
namespace velmor::game {
class CareerApi;
}
namespace velmor::roster {
class SkillBuyer;
class SkillDataCache;
class SkillListRebuilder;
}  // namespace velmor::roster

namespace velmor::career {

// What a career asks of the application around it. Any of them may be empty.
struct RunnerHooks {
  // The dashboard's switches for filling free turns with races.
  std::function<bool()> fill_all_g1;
  std::function<bool()> fan_farm;
  // An object with it_fan_fill and it_fan_exclude, or null.
  std::function<DynValue()> fan_support_settings;
  // Keeps the race agenda that the career was planned with.
  std::function<void(const DynValue& agenda)> record_agenda;
  // The run's preset as it is now, which the user may have edited since the start; or null.
  std::function<DynValue()> current_preset;
  // The effect of the campaign that is in force for a target at an instant.
  std::function<std::optional<i64>(i64 target_id, double now)> campaign_effect;
  // Whether the run history holds a career that left this veteran.
  std::function<bool(i64 trained_chara_id)> veteran_recorded;
  // The highest id among the account's own veterans as the career's start read the box, or 0 when
  // it was not read. Ids only grow, so no veteran up to it is this career's.
  std::function<i64()> newest_veteran_at_start;
};

// All that is referred to here outlives the runner.
struct RunnerServices {
  Clock& clock;
  RunState& run_state;
  game::CareerApi& api;
  const data::GameDataHolder& game_data;
  roster::SkillDataCache& skill_data;
  Path runtime_folder;
  i128 seed = 0;
  roster::SkillListRebuilder* skill_lists =
      nullptr;  // without it, no skill is picked automatically
  LearnedEngines engines = {};
};

struct CareerRunner {
  // Reads the data folder and writes nothing. Throws when the race planner's tables are unusable.
  explicit CareerRunner(const RunnerServices& services);
  CareerRunner(const CareerRunner&) = delete;
  CareerRunner& operator=(const CareerRunner&) = delete;
  ~CareerRunner();

  // Forgets the last career and takes up the game data as it is now. The status is left alone.
  void reset_career();

  RunState& run_state;
  RunnerClock clock;
  game::CareerApi& api;
  const data::GameDataHolder& game_data;
  roster::SkillDataCache& skill_data;
  roster::SkillListRebuilder* skill_lists;
  PyRandom rng;
  RunFiles files;
  PaperworkLauncher paperwork;
  EventBook event_book;
  EventRecorder event_recorder;
  EvolutionCatalogue evolutions;
  std::unique_ptr<roster::SkillBuyer> skill_buyer;  // never null; each career has its own
  RunnerHooks hooks;
  LearnedEngines engines;

  // What lasts from one career to the next.
  std::optional<double> last_relogin_at;
  FiredStopRules fired_stop_rules;
  i64 evolution_refusals = 0;
  ClockStops clock_stops;

  CareerState career;
};

// Files an event in the career's log, when one is open. See CareerLog::capture_event.
void capture_event(CareerRunner& runner, std::string_view name, const DynValue& reply,
                   DynValue extra);

}  // namespace velmor::career
