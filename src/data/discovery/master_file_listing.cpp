/*
 * Reports which copy of master.mdb is read and what role the other copies play. The chosen path is
 * resolved first, because every inspection compares against it. The copy from the settings is then
 * listed, followed by the chosen one and those found by the search, with one list of path keys
 * keeping a file from appearing twice.
 */
#include "data/discovery/master_file_listing.h"

#include "core/ranges.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "data/discovery/master_mdb_search.h"
#include "data/queries/master_probes.h"

namespace velmor::data {
namespace {

struct MasterFileRole {
  std::string_view name;
  // Why a copy in this role is passed over.
  std::string_view objection;

  bool operator==(const MasterFileRole&) const = default;
};

constexpr MasterFileRole kChosen{"chosen", ""};
constexpr MasterFileRole kBackup{"backup", "holds older game data than another copy on this PC"};
constexpr MasterFileRole kJapanese{"japanese",
                                   "is the Japanese client's data, which is never read"};
constexpr MasterFileRole kUnreadable{"unreadable", "is not readable game data"};
constexpr MasterFileRole kMissing{"missing", "does not exist"};

struct MasterFileRecord {
  Path path;
  // The default makes a record of a bare path mean a missing file, which inspect relies on.
  MasterFileRole role = kMissing;
  std::optional<platform::FileInfo> info;
  MasterVersionKey version;
};

std::string text_of(const Path& path) { return utf8_lossy(path.string()); }

MasterFileRecord inspect(const Path& path, const Path& chosen) {
  const auto info = path_probe(path).info;
  if (!info || info->kind != platform::FileKind::File) return {path};
  // Comes before the version probe and the comparison with the chosen path, so a Japanese copy
  // never gets the chosen role and its version members stay at their defaults.
  if (master_mdb_is_japanese(path)) return {path, kJapanese, info};

  const MasterVersionKey version = master_version_probe(path);
  const bool is_chosen = platform::path_key(path) == platform::path_key(chosen);
  // Data without a single gacha counts as unreadable. The chosen copy keeps its role even then.
  const MasterFileRole otherwise = version.gacha_count > 0 ? kBackup : kUnreadable;
  return {path, is_chosen ? kChosen : otherwise, info, version};
}

DynObject record_view(const MasterFileRecord& record, bool from_settings) {
  const auto& info = record.info;
  // A negative time stands for an unknown one and is shown as null. Others are cut to whole
  // seconds: 2,500,000,000 ns gives 2.
  const bool has_time = info && info->modified_ns >= 0;
  return {{"path", text_of(record.path)},
          {"from_settings", from_settings},
          {"role", record.role.name},
          {"mtime", has_time ? DynValue(info->modified_ns / 1'000'000'000) : DynValue()},
          {"size", info ? DynValue(info->size) : DynValue()},
          {"latest_banner_start", record.version.gacha_start_max},
          {"latest_card_id", record.version.card_id_max}};
}

// A null value means that there is nothing to tell, as the configured copy is the one in use.
DynValue notice_about(const MasterFileRecord& configured, const Path& chosen) {
  if (configured.role == kChosen) return {};
  return fmt::format("The master.mdb set in Settings ({}) {}, so {} is read instead.",
                     text_of(configured.path), configured.role.objection, text_of(chosen));
}

}  // namespace

DynObject master_file_listing(const Path& base, const InstallContext& context) {
  const Path chosen = master_mdb_path_resolve(base, context);
  DynArray files;
  std::vector<std::string> listed;

  std::optional<MasterFileRecord> configured;
  if (const auto stored = settings_master_mdb_path(base)) {
    // The home folder is expanded before the path key is taken, so that the search below
    // recognises the same file.
    configured = inspect(path_expand_home(*stored, context.home), chosen);
    listed.push_back(platform::path_key(configured->path));
    // Listed even when the file is missing, unlike the copies found below, so that the user's
    // setting stays visible.
    files.push_back(record_view(*configured, true));
  }

  std::vector<Path> found = master_mdb_candidates(context);
  // Put in front so that the chosen copy leads the found ones, and is listed even if the search
  // does not return it.
  found.insert(found.begin(), chosen);
  for (const Path& path : found) {
    if (!push_unique(listed, platform::path_key(path))) continue;
    const MasterFileRecord record = inspect(path, chosen);
    if (record.role != kMissing) files.push_back(record_view(record, false));
  }

  // With a stored path that is passed over, both "auto" and "pinned" are false, and the notice
  // gives the reason.
  return {{"auto", !configured},
          {"pinned", configured && configured->role == kChosen},
          {"notice", configured ? notice_about(*configured, chosen) : DynValue()},
          {"chosen", text_of(chosen)},
          {"files", std::move(files)}};
}

}  // namespace velmor::data
