// Decides which file is "the" master.mdb: the one that the user chose, else the newest one of the
// Global edition that the game has installed. Every call sees the disk as it is, and nothing but a
// write fails. A MasterProbeMemo spares the opening of the files that did not change.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "data/discovery/steam_libraries.h"
#include "data/queries/master_probes.h"

namespace velmor {
class Clock;
}

namespace velmor::data {

// The path that <base>/settings.json names, as stored; nothing when it is missing or blank.
std::optional<std::string> settings_master_mdb_path(const Path& base);
// Stores the user's choice, or removes it. Throws, and changes nothing, when settings.json exists
// and cannot be read.
void settings_master_mdb_path_store(const Path& base, const std::optional<std::string>& path);

// Expands a leading "~" that stands alone or before a separator.
Path path_expand_home(std::string_view path, const Path& home);

// Every place where master.mdb may be, likeliest first. Never empty.
std::vector<Path> master_mdb_candidates(const InstallContext& context);

// By the newest game data, then by the time of the file. A tie goes to the earlier candidate.
std::optional<Path> master_mdb_pick_newest(const std::vector<Path>& candidates);
std::optional<Path> master_mdb_pick_newest(const std::vector<Path>& candidates,
                                           MasterProbeMemo& probes);

// The automatic choice. Without a usable file, the place where the game will most likely put one.
Path master_mdb_candidate_pick(const InstallContext& context);
Path master_mdb_candidate_pick(const InstallContext& context, MasterProbeMemo& probes);

// The user's choice when it is a file of the Global edition, else the automatic one.
Path master_mdb_path_resolve(const Path& base, const InstallContext& context);
Path master_mdb_path_resolve(const Path& base, const InstallContext& context,
                             MasterProbeMemo& probes);

struct PathProbe {
  std::optional<platform::FileInfo>
      info;  // nothing when the path does not exist or is closed to us
  std::optional<std::string> access_error;
};
PathProbe path_probe(const Path& path);

// What the dashboard shows of a master.mdb: whether it exists, its size and its age.
DynObject master_mdb_status(const Path& path, const Clock& clock);

}  // namespace velmor::data
