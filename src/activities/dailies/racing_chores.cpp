/*
 * Connects the race chores, the day file and the parfait choice to the function slots of
 * ChoresRunParts. The functions here adapt arguments and container types and leave the racing
 * itself to the functions they call. They hold no state of their own: the run, the chore and the
 * request arrive with each call.
 */
#include "activities/dailies/racing_chores.h"

#include "activities/dailies/daily_race_day.h"
#include "activities/dailies/daily_races_run.h"
#include "activities/dailies/legend_choice.h"
#include "activities/dailies/legend_races_run.h"
#include "activities/dailies/race_helpers.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

DynValue daily_races_chore(DailiesRunContext& run, ChoreContext& chore,
                           const DailiesRunRequest& request) {
  return daily_races_play(run, chore, request.trained_chara_id);
}

// The race the user chose, or one the choice picks.
DynValue legend_races_chore(DailiesRunContext& run, ChoreContext& chore,
                            const DailiesRunRequest& request) {
  // An id of 0 means that no race was chosen.
  if (request.legend_race_id == 0) return legend_race_choose(run, chore, request.trained_chara_id);
  return legend_race_play(run, chore, request.trained_chara_id, request.legend_race_id);
}

DailyRaceDayFile day_file() {
  return {.read = [](const std::filesystem::path& base, i64 viewer, const std::string& day)
              -> DynValue { return daily_race_day_read(base, viewer, day); },
          .write =
              [](const std::filesystem::path& base, i64 viewer, const std::string& day,
                 const DynObject& keys) {
                // The writer takes a list of entries, not an object, so the pairs are copied over
                // in the order the object yields them.
                DayRecordEntries entries;
                for (const auto& [key, value] : keys) entries.emplace_back(key, value);
                daily_race_day_write(base, viewer, day, entries);
              }};
}

// Team Trials tells no mood, so a parfait goes on whenever they are switched on and in stock.
std::vector<i64> team_trials_parfait(DailiesRunContext& run, DailiesGameClient& client,
                                     std::string_view label, std::string_view) {
  std::vector<i64> items;
  // The stock comes straight from the client here, not from the run's kept counts. The result has
  // at most one id, and is empty when parfaits are off or out of stock.
  for (const DynValue& item :
       parfait_use(run, client.item_holdings(), label, std::nullopt, ParfaitKind::TeamTrials)) {
    items.push_back(py_int(item));
  }
  return items;
}

}  // namespace

ChoresRunParts racing_chores_parts() {
  ChoresRunParts parts;
  parts.races.daily_races = daily_races_chore;
  parts.races.legend_races = legend_races_chore;
  parts.day_file = day_file();
  parts.parfait_use = team_trials_parfait;
  return parts;
}

}  // namespace velmor::activities
