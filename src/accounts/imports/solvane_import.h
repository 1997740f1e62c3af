// Finding the Solvane reroller's database, in its usual place or where the user says.
#pragma once

#include "accounts/imports/reroller_accounts.h"
#include "game/steam/install_location.h"

namespace velmor {
class Clock;
}

namespace velmor::accounts {

struct SolvaneDiscovery {
  // Named by SOLVANE_DATA_DIR or REROLLER_DATA_DIR, or else in the user's profile.
  std::optional<Path> data_folder;
  // The few environment variables that a path typed by the user may name.
  std::vector<std::pair<std::string, std::string>> env_snapshot;

  // Without regard to letter case.
  std::optional<std::string> env_snapshot_get(std::string_view name) const;
};

SolvaneDiscovery solvane_dir_find(const game::EnvLookup& variable = platform::env_lookup);

// Expands $NAME, ${NAME}, %NAME% and a leading "~". What the look-up does not know stays as it is.
Path path_vars_expand(std::string_view text, const game::EnvLookup& variable);

// A path as the user typed or pasted it, quotes and all; nothing for a blank one.
std::optional<Path> folder_path_from_text(const SolvaneDiscovery& discovery, std::string_view text);

// The path itself when it names a database file, else the database inside that folder.
std::optional<Path> reroller_db_locate(const Path& place);

inline constexpr std::string_view kSolvaneFormatName = "Solvane account database";

struct RerollerImport {
  std::optional<Path> checked;  // The place that was looked in.
  std::optional<Path> file{};   // The database found there.
  std::vector<RerollerAccount> accounts{};
  std::optional<std::string> problem{};  // Why that file could not be read.
};

// Looks in the typed place, or else in the discovered one. Never fails.
RerollerImport reroller_db_import(const SolvaneDiscovery& discovery,
                                  const std::optional<Path>& typed,
                                  const game::SecretSealer& sealer, Clock& wall_clock);

}  // namespace velmor::accounts
