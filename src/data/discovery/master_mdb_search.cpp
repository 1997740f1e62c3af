/*
 * Lists the places where master.mdb may lie, ranks the files found there and, together with the
 * path stored in settings.json, settles on one of them. Resolution tries the stored path first and
 * falls back to the candidates, where the newest usable file wins. One MasterProbeMemo is handed
 * down through a whole resolution, so the edition test and the ranking share it; the overloads
 * without one make a memo that lives for that call. Settings and file facts are read anew each
 * time.
 */
#include "data/discovery/master_mdb_search.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/files/files.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "data/files/data_files.h"
#include "data/queries/master_probes.h"

namespace velmor::data {
namespace {

constexpr i64 kSecondsPerDay = 86400;

Path master_mdb_in(const Path& folder) { return folder / "master" / "master.mdb"; }

// The file test goes first, so the edition is probed only where a file stands.
bool is_usable(const Path& path, MasterProbeMemo& probes) {
  return is_file(path) && !probes.is_japanese(path);
}

// A path without file facts counts as 0 instead of failing, so it can still take part in a
// comparison.
i64 modified_ns(const Path& path) {
  const PathProbe probe = path_probe(path);
  return probe.info ? probe.info->modified_ns : 0;
}

// The game is installed here and has not downloaded its data yet.
bool has_game_folder(const Path& candidate) {
  // Two levels up from <folder>/master/master.mdb is <folder>, for instance the Persistent folder
  // of a Steam install.
  return is_folder(candidate.parent_path().parent_path());
}

// Counted on the wall clock, so that a change of daylight saving time does not shorten a day.
i64 whole_days_between(double earlier, double later) {
  // Each instant is shifted by its own offset. From 23:00 at +3600 to 23:00 the next day at +7200
  // only 82800 seconds pass; the offsets add 3600, which makes 86400, one whole day.
  const auto wall_seconds = [](double instant) {
    return saturating_int(std::floor(instant)) + local_time_of(instant).utc_offset;
  };
  // A file dated after the clock's time would give a negative count, so it is held at 0. Full
  // 24-hour spans count, not dates: 23:00 to 01:00 is 0 days.
  return std::max<i64>(0, floor_div(wall_seconds(later) - wall_seconds(earlier), kSecondsPerDay));
}

}  // namespace

std::optional<std::string> settings_master_mdb_path(const Path& base) {
  const DynValue settings = json_file_read_or_empty(base / file::kSettings);
  const std::string& path = settings["master_data"]["master_mdb_path"].text();
  // Trimming serves only the blank test; the path keeps its own spaces. The optional holds a copy,
  // so it outlives the local settings.
  return str_trim(path).empty() ? std::nullopt : std::optional(path);
}

void settings_master_mdb_path_store(const Path& base, const std::optional<std::string>& path) {
  const Path settings_file = base / file::kSettings;
  // Held from the read to the write, so that another writer that takes this lock cannot slip a
  // change in between and lose it.
  const FileLockGuard lock(settings_file);
  DynValue settings = read_json_file(settings_file).value_or(DynObject{});
  if (!settings.is_object()) throw value_error("settings.json is not a JSON object");
  // Only this one key is touched; the other settings are written back as they were read.
  DynObject& master_data = settings.slot("master_data").ensure_object();
  if (path) {
    master_data.set("master_mdb_path", *path);
  } else {
    master_data.remove("master_mdb_path");
  }
  // data_json_text ends without a line end, so it is added here.
  write_file_atomic(settings_file, data_json_text(settings) + "\r\n");
}

Path path_expand_home(std::string_view path, const Path& home) {
  if (home.empty()) return path;
  if (path == "~") return home;
  if (!path.starts_with("~/") && !path.starts_with("~\\")) return path;
  // "~/x" loses its tilde and then its separators, leaving "x" to join to home. With the separator
  // kept, the right side would be rooted and could replace home. A form such as "~name/x" never
  // gets here and is returned unchanged.
  return home / lstrip_chars(path.substr(1), "/\\");
}

std::vector<Path> master_mdb_candidates(const InstallContext& context) {
  std::vector<Path> candidates;
  for (const Path& library : steam_install_find(context)) {
    candidates.push_back(master_mdb_in(library / "steamapps" / "common" / kGameFolder /
                                       kGameDataFolder / "Persistent"));
  }
  const Path publisher = Path("LocalLow") / "Cygames";
  if (context.local_app_data) {
    // Turns ".../AppData/Local" into ".../AppData" by text alone, without touching the disk,
    // because LocalLow lies beside Local.
    const Path app_data = (*context.local_app_data / "..").lexically_normal();
    candidates.push_back(master_mdb_in(app_data / publisher / "Umamusume"));
  }
  // These are added unconditionally, which keeps the list from being empty;
  // master_mdb_candidate_pick relies on that when it takes the last one.
  for (const auto game : {"Umamusume", "UmamusumePrettyDerby_ENG", "UmamusumePrettyDerby"}) {
    candidates.push_back(master_mdb_in(context.home / "AppData" / publisher / game));
  }
  return distinct_paths(std::move(candidates));
}

std::optional<Path> master_mdb_pick_newest(const std::vector<Path>& candidates) {
  MasterProbeMemo probes;
  return master_mdb_pick_newest(candidates, probes);
}

std::optional<Path> master_mdb_pick_newest(const std::vector<Path>& candidates,
                                           MasterProbeMemo& probes) {
  std::optional<Path> newest;
  std::pair<MasterVersionKey, i64> newest_age;
  for (const Path& candidate : candidates) {
    const std::pair age(probes.version(candidate), modified_ns(candidate));
    // The version decides before the time. Of (v1, 50), (v2, 10) and (v2, 10), the second replaces
    // the first although its file is older, and the third is skipped because an equal age does not
    // win.
    if (newest && age <= newest_age) continue;
    newest = candidate;
    newest_age = age;
  }
  return newest;
}

Path master_mdb_candidate_pick(const InstallContext& context) {
  MasterProbeMemo probes;
  return master_mdb_candidate_pick(context, probes);
}

// Works through ever weaker choices: a usable file, a game folder still without one, a path that
// merely exists, and finally the last candidate.
Path master_mdb_candidate_pick(const InstallContext& context, MasterProbeMemo& probes) {
  const std::vector<Path> candidates = master_mdb_candidates(context);
  const auto those_that = [&](auto test) {
    std::vector<Path> passing;
    std::ranges::copy_if(candidates, std::back_inserter(passing), test);
    return passing;
  };
  const auto usable = [&](const Path& path) { return is_usable(path, probes); };
  if (const auto newest = master_mdb_pick_newest(those_that(usable), probes)) return *newest;

  const auto awaited =
      those_that([](auto& path) { return !is_file(path) && has_game_folder(path); });
  if (!awaited.empty()) return awaited.front();
  // Only the Japanese edition is installed. Its file is named so that the build can say so.
  const auto existing = those_that(path_exists);
  // On equal times max_element answers the first, so the earlier candidate wins here too.
  if (!existing.empty()) return *std::ranges::max_element(existing, {}, modified_ns);
  return candidates.back();
}

Path master_mdb_path_resolve(const Path& base, const InstallContext& context) {
  MasterProbeMemo probes;
  return master_mdb_path_resolve(base, context, probes);
}

Path master_mdb_path_resolve(const Path& base, const InstallContext& context,
                             MasterProbeMemo& probes) {
  if (const auto stored = settings_master_mdb_path(base)) {
    const Path chosen = path_expand_home(*stored, context.home);
    // path_probe goes first because it turns a malformed or inaccessible path into an empty
    // result. A rejected choice stays in the settings and is tried again on the next call.
    if (path_probe(chosen).info && is_usable(chosen, probes)) return chosen;
  }
  return master_mdb_candidate_pick(context, probes);
}

PathProbe path_probe(const Path& path) {
  // A system call would end the path at an embedded NUL and look at a different file. Such a path
  // yields neither facts nor an error.
  if (path.empty() || path.native().find('\0') != std::string::npos) return {};
  try {
    return {.info = platform::file_info(path)};
  } catch (const Error& error) {
    return {.access_error = error.message()};
  }
}

DynObject master_mdb_status(const Path& path, const Clock& clock) {
  const auto [info, access_error] = path_probe(path);
  // A missing file is still a success: "exists" is false, "requires_user_action" is its opposite,
  // and the date, age and size stay null.
  DynObject status{{"success", true},
                   {"master_mdb_path", path.string()},
                   {"exists", info.has_value()},
                   {"access_error", access_error},
                   {"requires_user_action", !info.has_value()},
                   {"modified", nullptr},
                   {"modified_days_ago", nullptr},
                   {"size_bytes", nullptr}};
  if (!info) return status;
  status.set("modified", format_time(local_time_of(info->modified()), "%Y-%m-%d %H:%M"));
  status.set("modified_days_ago", whole_days_between(info->modified(), clock.now()));
  status.set("size_bytes", info->size);
  return status;
}

}  // namespace velmor::data
