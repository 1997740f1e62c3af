/*
 * Builds the context that a dailies run works on and writes the run's log lines. Construction
 * copies the shared status and paths from the environment, attaches the account's notices for the
 * day, reads the options and then builds the race and parfait catalogues, with fallbacks where the
 * master data is of no use. The order matters, because the later steps use the clock, the paths
 * and the log. Log lines go through the context's wording table into the status that the dashboard
 * shares, and then to the program log.
 */
#include "activities/dailies/run_context.h"

#include <algorithm>

#include "activities/dailies/master_lookups.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("dailies");
constexpr size_t kLogLinesKept = 300;
constexpr i64 kRaceNamesCategory = 29;
constexpr i64 kMoonlightGroup = 1;
constexpr i64 kJupiterGroup = 4;

struct DailyRace {
  std::string name;
  i64 group_id = 0;
  i64 difficulty = 0;
};

// dailies_log applies the pairs in order to each line, wherever the phrase stands, so messages can
// be written in visit wording: "skipping it this visit" is logged as "skipping it this run".
const std::vector<std::pair<std::string, std::string>> kRunWording = {
    {"next cycle", "next run"}, {"next visit", "next run"},   {"this visit", "this run"},
    {"each visit", "each run"}, {"every visit", "every run"}, {"earlier visit", "earlier run"}};

std::string group_name(i64 group_id) {
  if (group_id == kMoonlightGroup) return "Moonlight Sho";
  if (group_id == kJupiterGroup) return "Jupiter Cup";
  return "group " + std::to_string(group_id);
}

// Ids 1 to 4 are group 1 and ids 5 to 8 are group 4, each at difficulties 1 to 4. Id 6, for
// example, is group 4 at difficulty 2.
std::map<i64, DailyRace> daily_race_builtin_table() {
  std::map<i64, DailyRace> table;
  for (i64 difficulty = 1; difficulty <= 4; ++difficulty) {
    table[difficulty] = {group_name(kMoonlightGroup), kMoonlightGroup, difficulty};
    table[4 + difficulty] = {group_name(kJupiterGroup), kJupiterGroup, difficulty};
  }
  return table;
}

// The built-in table stands in when there is no path, the database does not open, the query fails
// or it gives no rows. Of these, only the failed query is logged here.
std::map<i64, DailyRace> daily_race_table_read(DailiesRunContext& context) {
  if (!context.master_mdb_path) return daily_race_builtin_table();
  std::optional<data::Database> database;
  try {
    database.emplace(*context.master_mdb_path, data::Database::Mode::ReadOnly);
  } catch (const Error&) {
    return daily_race_builtin_table();
  }
  // Names are optional: if they cannot be read, the map is empty and each race takes its group's
  // name, while the ids and difficulties still come from the database.
  const std::map<i64, std::string> names = attempt([&] {
                                             return text_data_query(*database, kRaceNamesCategory);
                                           }).value_or(std::map<i64, std::string>{});
  struct Row {
    i64 id, group_id, difficulty, race_instance_id;
  };
  std::vector<Row> rows;
  try {
    data::Statement query =
        database->prepare("select id, group_id, difficulty, race_instance_id from daily_race");
    while (query.step()) {
      rows.push_back({query.integer(0), query.integer(1), query.integer(2), query.integer(3)});
    }
  } catch (const Error& error) {
    dailies_log(
        context, "warning",
        fmt::format("Daily Races: couldn't read the race table ({}); using the built-in one.",
                    error.what()));
    return daily_race_builtin_table();
  }
  if (rows.empty()) return daily_race_builtin_table();
  // The sort is stable, so rows that share an id stay in the order read and the last of them wins
  // when the map is filled.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.id < b.id; });
  std::map<i64, DailyRace> table;
  for (const Row& row : rows) {
    const auto name = names.find(row.race_instance_id);
    table[row.id] = {
        name != names.end() && !name->second.empty() ? name->second : group_name(row.group_id),
        row.group_id, row.difficulty};
  }
  return table;
}

DynValue race_catalogue_build(DailiesRunContext& context) {
  DynArray catalogue;
  // The map iterates by id, so the catalogue comes out in ascending id order.
  for (const auto& [id, race] : daily_race_table_read(context)) {
    catalogue.push_back(DynObject{{"id", id},
                                  {"group_id", race.group_id},
                                  {"difficulty", race.difficulty},
                                  {"name", race.name},
                                  {"group_name", group_name(race.group_id)}});
  }
  return catalogue;
}

DynValue parfait_catalogue_build(const DailiesRunContext& context, const ItemNames& item_names) {
  DynArray catalogue;
  for (const i64 id : parfait_item_ids_read(context.master_mdb_path)) {
    // An id without a known name is still listed, as "item 116" for id 116.
    const auto name = item_names.find(id);
    catalogue.push_back(DynObject{
        {"id", id},
        {"value", 0},
        {"name", name != item_names.end() ? name->second : "item " + std::to_string(id)}});
  }
  return catalogue;
}

void notices_resolve(DailiesEnv& env, DailiesRunContext& context) {
  const std::string today = context.clock->today();
  // Entries of other days are dropped for every account, so the map does not grow from day to day.
  // A context that still holds such an entry keeps it alive through its own shared pointer.
  std::erase_if(env.day_notices, [&](const auto& entry) { return entry.first.second != today; });
  // Runs for the same account on the same day share one DayNotices, so a key noted by one run
  // counts as said in the next.
  auto& notices = env.day_notices[{context.viewer_id, today}];
  if (!notices) notices = std::make_shared<DayNotices>();
  context.notices_today = notices;
}

// Settings of the wrong kind must not stop the run, so each number is read inside attempt and
// falls back to 0.
void options_read(DailiesRunContext& context, const DynObject& settings) {
  const DynValue& focus = settings["daily_race_focus"];
  // Case and outer spaces do not matter: " Jupiter " selects jupiter, and whatever else is stored
  // selects moonlight.
  const std::string focus_text =
      ascii_lower(py_strip(focus.truthy() ? py_str(focus) : std::string()));
  context.daily_race_focus = focus_text == "jupiter" ? "jupiter" : "moonlight";
  const i64 difficulty =
      attempt([&] { return py_int_or_zero(settings["daily_race_difficulty"]); }).value_or(0);
  // A difficulty outside 1 to 4 becomes 0, so a stored 5 means the highest.
  context.daily_race_difficulty = difficulty >= 1 && difficulty <= 4 ? difficulty : 0;
  context.team_trials_use_parfait = settings["team_trials_use_parfait"].truthy();
  context.daily_race_use_parfait = settings["daily_race_use_parfait"].truthy();
  context.legend_race_use_parfait = settings["legend_race_use_parfait"].truthy();
  const i64 parfait =
      attempt([&] { return py_int_or_zero(settings["team_trials_parfait_item_id"]); }).value_or(0);
  // Left unset for 0, a negative or an unreadable id, so that readers can tell no choice from a
  // chosen item.
  if (parfait > 0) context.team_trials_parfait_item_id = parfait;
  context.free_pulls_off.clear();
  if (const DynArray* off = settings["free_pulls_off"].as_array()) {
    for (const DynValue& banner : *off) {
      if (banner.is_int()) {
        if (const auto id = try_int(banner)) context.free_pulls_off.push_back(*id);
      }
    }
  }
  context.free_pulls = settings["free_pulls"].truthy();
}

}  // namespace

// The clock must not be null, as it is asked for today's date while the context is built.
DailiesRunContext dailies_context_new(DailiesEnv& env, i64 viewer_id, const DynObject& settings,
                                      std::unique_ptr<DailiesClock> clock,
                                      const ItemNames& item_names) {
  DailiesRunContext context;
  context.viewer_id = std::max<i64>(viewer_id, 0);
  context.clock = std::move(clock);
  context.run_wording = kRunWording;
  context.settings = settings;
  context.status = env.status;
  context.base_folder = env.base_folder;
  if (env.base_folder) context.data_folder = *env.base_folder / "data";
  context.master_mdb_path = env.master_mdb_path;
  // Needs the viewer id and the clock set above, which together form the key of the day's notices.
  notices_resolve(env, context);
  options_read(context, settings);
  // Building the race catalogue may log a warning, so the clock, wording and status have to be in
  // place by now, as does the path to the master data.
  context.race_catalogue = race_catalogue_build(context);
  context.parfait_catalogue = parfait_catalogue_build(context, item_names);
  context.maintenance_test = env.maintenance_test;
  return context;
}

void dailies_log(DailiesRunContext& context, std::string_view level, std::string_view message) {
  std::string line(message);
  for (const auto& [from, to] : context.run_wording) line = replace_all(line, from, to);
  const i64 time = static_cast<i64>(context.clock ? context.clock->now() : 0);
  {
    // The lock is held only while the line is stored and is released before the program log is
    // written.
    auto progress = context.status.progress->lock();
    progress->log.push_back({std::string(level), line, time});
    // Trims from the front, so the 301st line pushes out the oldest one.
    if (progress->log.size() > kLogLinesKept) {
      progress->log.erase(progress->log.begin(),
                          progress->log.begin() + (progress->log.size() - kLogLinesKept));
    }
  }
  // A level other than the named ones goes to the program log as info, while the status keeps the
  // text it was given.
  const LogLevel log_level = level == "error"     ? LogLevel::Error
                             : level == "warning" ? LogLevel::Warning
                             : level == "debug"   ? LogLevel::Debug
                                                  : LogLevel::Info;
  kLog.log(log_level, line);
}

void dailies_log_once(DailiesRunContext& context, const std::string& key, std::string_view level,
                      std::string_view message) {
  // A repeat is not dropped but lowered to debug, so the log still shows that the condition came
  // up again.
  dailies_log(context, context.notices_today->note(key) ? level : "debug", message);
}

}  // namespace velmor::activities
