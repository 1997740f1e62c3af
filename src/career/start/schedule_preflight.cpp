/*
 * Checks a preset's race schedule before a career starts and only logs what it finds; the preset
 * and the request stay as they are. schedule_preflight reports the booked races that cannot run,
 * then hands the same booked races to race_streaks. That function merges them with the trainee's
 * objectives by turn and looks for runs of consecutive turns. An Error on the way ends the check
 * with one console line, so the start can go on.
 */
#include "career/start/schedule_preflight.h"

#include <map>

#include "career/races/race_schedule.h"
#include "career/start/start_refusal.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("races");
constexpr i64 kTiringStreak = 3;

}  // namespace

std::vector<std::string> race_streaks(const data::RouteTables& tables, const DynValue& preset,
                                      i64 card_id, i64 scenario_id) {
  std::map<i64, std::string> races;
  // The objectives are listed first and try_emplace keeps the first entry, so a turn with both
  // races counts once, under the objective's name.
  for (const auto& list : {objective_races(tables, card_id, scenario_id),
                           booked_extra_races(tables.race_map, preset)}) {
    for (const ScheduledRace& race : list) races.try_emplace(race.turn, race.name);
  }

  std::vector<std::string> warnings;
  for (const auto& [first, name] : races) {
    // A turn that follows another race turn belongs to a run that is already counted. With races
    // on turns 5, 6, 7 and 9, turn 5 gives a run up to 7 with count 3, turns 6 and 7 are skipped,
    // and 9 has count 1 and no warning.
    if (races.contains(first - 1)) continue;
    i64 last = first;
    while (races.contains(last + 1)) ++last;
    const i64 count = last - first + 1;
    if (count < kTiringStreak) continue;
    warnings.push_back(fmt::format(
        "{} races in a row, turns {}-{} ({} to {}). The game lowers mood from the 3rd race in a "
        "row, and from the 4th it can also take 10 from three stats - leave a turn free after "
        "every two races.",
        count, first, last, name, races.at(last)));
  }
  return warnings;
}

void schedule_preflight(const data::GameDataSnapshot& data, const DynValue& preset,
                        const RunCareerRequest& request) {
  try {
    // Has to come before route_tables is dereferenced on the next line.
    if (!data.route_tables_error.empty()) throw runtime_error(data.route_tables_error);
    const data::RouteTables& tables = *data.route_tables;
    const DynValue booked = py_or(preset, DynObject{});
    const auto conflicts = schedule_conflicts(tables, booked, request.card_id, request.scenario_id);
    for (const std::string& conflict : conflicts) kLog.warn("{}", conflict);
    if (!conflicts.empty()) {
      kLog.warn(
          "{} scheduled race(s) above cannot run this career. Edit the Racing page schedule to "
          "move them to a free turn.",
          conflicts.size());
    }
    for (const auto& streak : race_streaks(tables, booked, request.card_id, request.scenario_id)) {
      kLog.warn("{}", streak);
    }
  } catch (const Error& error) {
    kConsoleLog.info("[!] schedule pre-flight failed: {}", error.message());
  }
}

}  // namespace velmor::career
