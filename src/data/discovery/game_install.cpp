/*
 * Finds game folders in the Steam libraries and reads the version out of a data file in each. The
 * scan takes its folders from the manifests and the default name, or from the override alone, and
 * keeps the install whose file is newest. Versions are asked of the cache, which reads a file when
 * its path, size or time is new to it. A file that cannot be read counts as one without a version.
 */
#include "data/discovery/game_install.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "data/discovery/master_mdb_search.h"

namespace velmor::data {
namespace {

constexpr std::string_view kAppManifest = "appmanifest_3224770.acf";
constexpr std::string_view kVersionFile = "globalgamemanagers";
constexpr size_t kReadLimit = 4 << 20;
// The app's own version follows this text closely; other versions may stand before it.
constexpr std::string_view kVersionMarker = "public.app-category.";
// Counted from the start of the marker, so the marker's own length is part of it.
constexpr size_t kMarkerWindow = 4096;
constexpr size_t kCacheCapacity = 17;

constexpr size_t kLengthSize = 4;
// Three groups of up to three digits and two dots: 3 * 3 + 2 = 11.
constexpr size_t kLongestVersion = 11;

bool is_version_text(std::string_view text) {
  const auto groups = split(text, ".");
  return groups.size() == 3 && std::ranges::all_of(groups, [](std::string_view group) {
           return is_ascii_digits(group) && group.size() <= 3;
         });
}

std::optional<std::string> read_version(const Path& file) {
  const std::string bytes =
      attempt([&] {
        return platform::File(file, platform::File::Mode::Read).read_at(0, kReadLimit);
      }).value_or("");
  if (const size_t marker = bytes.find(kVersionMarker); marker != std::string::npos) {
    const auto version = version_text_scan(std::string_view(bytes).substr(marker, kMarkerWindow));
    if (version) return version;
  }
  // Reached when the marker is absent or no version follows it within the window. The first
  // version anywhere in the bytes read is then taken.
  return version_text_scan(bytes);
}

// The folders that the libraries' manifests name, then the default folder of every library.
std::vector<Path> game_folders(const InstallContext& context) {
  const std::vector<Path> libraries = steam_install_find(context);
  std::vector<Path> folders;
  for (const Path& library : libraries) {
    const auto manifest =
        attempt([&] { return read_file_bytes(library / "steamapps" / kAppManifest); });
    if (!manifest) continue;
    const auto names = vdf_values(*manifest, "installdir");
    folders.push_back(library / "steamapps" / "common" / (names.empty() ? kGameFolder : names[0]));
  }
  // Covers libraries whose manifest is missing or unreadable. A folder that a manifest already
  // named is not added twice.
  for (const Path& library : libraries) {
    push_unique(folders, library / "steamapps" / "common" / kGameFolder);
  }
  return folders;
}

// The switch-off words are matched in any letter case, but the path keeps its own. No folders
// means that the scan finds nothing; it does not return to the Steam search.
std::vector<Path> overridden_folders(std::string_view folder_override) {
  const std::string_view folder = py_strip(folder_override);
  if (is_one_of(to_lower(folder), "", "0", "off", "none", "false")) return {};
  return {Path(folder)};
}

}  // namespace

std::optional<std::string> InstallVersionCache::version_of(const Path& file,
                                                           const platform::FileInfo& info) {
  // Size and time are part of the key, so an updated file is read anew.
  const Key key(file, info.size, info.modified_ns);
  // The lock ends with this statement, so that the slow read below does not hold up other threads.
  // Two of them may read the same file at once, and the later one stores its result over the
  // first.
  if (const auto versions = versions_.lock(); versions->contains(key)) return versions->at(key);

  const auto version = read_version(file);
  const auto versions = versions_.lock();
  // Dropping everything costs no more than reading the files again.
  if (versions->size() >= kCacheCapacity) versions->clear();
  return (*versions)[key] = version;
}

std::optional<GameInstall> steam_library_scan(const std::optional<std::string>& folder_override,
                                              const InstallContext& context,
                                              InstallVersionCache& cache) {
  std::optional<GameInstall> newest;
  for (const Path& folder :
       folder_override ? overridden_folders(*folder_override) : game_folders(context)) {
    const Path file = folder / kGameDataFolder / kVersionFile;
    const auto info = path_probe(file).info;
    if (!info || info->modified_ns < 0) continue;
    const auto version = cache.version_of(file, *info);
    // On equal times the earlier folder stays, which favours those named by manifests.
    if (version && (!newest || info->modified() > newest->modified)) {
      newest = {.version = *version, .folder = folder, .modified = info->modified()};
    }
  }
  return newest;
}

std::optional<std::string> version_text_scan(std::string_view bytes) {
  // The length is given explicitly, since a plain literal would end at its first zero byte.
  constexpr std::string_view kHighLengthBytes("\0\0\0", kLengthSize - 1);
  for (; bytes.size() > kLengthSize; bytes.remove_prefix(1)) {
    const size_t length = static_cast<unsigned char>(bytes.front());
    if (length == 0 || length > kLongestVersion) continue;
    if (!bytes.substr(1).starts_with(kHighLengthBytes)) continue;
    const std::string_view rest = bytes.substr(kLengthSize);
    // The run of digits and dots must be exactly as long as the stored length. A length of 6
    // accepts "1.20.5" but not "1.20.51", whose run is 7.
    const std::string_view text = rest.substr(0, rest.find_first_not_of("0123456789."));
    if (text.size() == length && is_version_text(text)) return std::string(text);
  }
  return std::nullopt;
}

}  // namespace velmor::data
