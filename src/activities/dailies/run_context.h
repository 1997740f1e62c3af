// Everything one dailies run works on: who it is for, its clock, its options read once from the
// settings, the Daily Races and parfait catalogues, the day's notices, and the working fields that
// the runner and the chores fill. One per run, used by one thread at a time.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "activities/dailies/dailies_clock.h"
#include "activities/dailies/dailies_env.h"
#include "activities/dailies/day_notices.h"
#include "activities/dailies/racing_memory.h"
#include "activities/dailies/run_status.h"

namespace velmor::activities {

// Whether something was spent, where the reply that would tell was lost.
enum class Spent { No, Yes, Unknown };

// An entry on its way to the game: the races that it asks for (none when nothing is on its way)
// and, for a multi race, the passes held as it went out, whose fall shows how many the game ran.
struct RaceEntryNote {
  i64 races = 0;
  std::optional<i64> passes_before;

  static RaceEntryNote single() { return {.races = 1}; }
};

// The parfait that every account knows, when master.mdb names none.
inline constexpr i64 kBuiltinParfaitId = 116;
inline constexpr std::string_view kBuiltinParfaitName = "Pleasing Parfait";

struct DailiesRunContext {
  i64 viewer_id = 0;
  std::unique_ptr<DailiesClock> clock;
  std::shared_ptr<DayNotices> notices_today = std::make_shared<DayNotices>();
  // Taken from the environment's status, so that the dashboard sees the run's lines and stop.
  DailiesRunStatus status;

  // The options, read once from the settings map.
  std::string daily_race_focus = "moonlight";  // or "jupiter"
  i64 daily_race_difficulty = 0;               // 1 (Easy) to 4 (Very Hard); 0 for the highest.
  bool team_trials_use_parfait = false;
  bool daily_race_use_parfait = false;
  bool legend_race_use_parfait = false;
  std::optional<i64> team_trials_parfait_item_id;
  bool free_pulls = false;
  std::vector<i64> free_pulls_off;

  // [{id, group_id, difficulty, name, group_name}] and [{id, value, name}].
  DynValue race_catalogue;
  DynValue parfait_catalogue;

  std::optional<std::filesystem::path> base_folder;
  std::optional<std::filesystem::path> data_folder;
  std::optional<std::filesystem::path> master_mdb_path;
  MaintenanceTest maintenance_test = maintenance_code_rule;
  // Visit wording made to read right in a run's log; the story-event chores add to it.
  std::vector<std::pair<std::string, std::string>> run_wording;

  // Working fields.
  DynObject settings;                // The run's completed settings map.
  i64 daily_race_playing_state = 0;  // data.daily_race_playing_info.state of the Home data.
  i64 daily_race_played = 0;         // Plays the day file counts today.
  Spent daily_race_spent = Spent::No;
  // Saves the day's count as soon as this run's Daily Races have taken that many tickets, so that
  // a program killed before the chore ends does not enter a race the game then refuses. Set by
  // the chores run when it keeps a day file.
  std::function<void(i64 taken)> daily_race_tickets_save;
  i64 daily_race_tickets_taken = 0;  // This run's, saved through the hook above.
  // Noted just before an entry goes out and cleared with the count that its tickets bring: a run
  // that finds it set follows one killed while an entry was on its way, whose tickets the game may
  // have taken. Set by the chores run with the hook above.
  std::function<void(const RaceEntryNote& note)> daily_race_entry_note;
  RaceEntryNote daily_race_entry_on_its_way;
  std::optional<DynValue> event_plan;  // The roulette plan and the story data of the run.
  std::vector<i64> refused_episodes;
  RacingMemory racing;

  bool stop_requested() const { return status.stop_requested(); }
  std::string today() const { return clock->today(); }
  double now() const { return clock->now(); }
};

// The item names of master text category 23, id to name.
using ItemNames = std::map<i64, std::string>;

// Never fails: a missing master.mdb or a setting of the wrong kind falls back.
DailiesRunContext dailies_context_new(DailiesEnv& env, i64 viewer_id, const DynObject& settings,
                                      std::unique_ptr<DailiesClock> clock,
                                      const ItemNames& item_names);

// One line of the dailies log at "debug", "info", "warning" or "error": into the run's status
// (the newest 300 are kept) and the program log.
void dailies_log(DailiesRunContext& context, std::string_view level, std::string_view message);
// Says `message` at `level` the first time `key` comes up for the account today, and at "debug"
// after that.
void dailies_log_once(DailiesRunContext& context, const std::string& key, std::string_view level,
                      std::string_view message);

}  // namespace velmor::activities
