/*
 * Reads profile documents from a folder and keeps the chosen modes in a file of their own. Plain
 * reads are lenient and reduce failures to an empty result. Saving a mode takes a stricter path:
 * under a lock it first checks that the old file is readable, then rewrites it with the change, so
 * a damaged file stops the save instead of being replaced.
 */
#include "roster/profiles/profile_store.h"

#include <algorithm>
#include <filesystem>

#include "core/json/json.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

// Indexed by the value of `ProfileMode`, in both directions, so the order must follow the enum.
constexpr std::string_view kModeNames[] = {"hint", "authoritative", "disabled"};

std::optional<DynObject> read_json_object_file(const Path& path) {
  // Two kinds of absence are folded into one here: an error caught by `attempt`, and a read that
  // itself answers nothing.
  const auto document =
      attempt([&] { return read_json_file(path, Bom::Keep); }).value_or(std::nullopt);
  if (!document || !document->is_object()) return std::nullopt;
  return document->members();
}

std::vector<Path> json_files_in(const Path& folder) {
  namespace fs = std::filesystem;
  std::vector<Path> files;
  std::error_code error;
  // The error-code forms keep a missing folder from throwing. An error while stepping on ends the
  // loop and keeps the files found so far.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    // Kept apart from `error`, which the loop condition tests, so one unreadable entry is skipped
    // without ending the listing. The status is that of the entry itself, so a symbolic link does
    // not count as a regular file.
    std::error_code unreadable;
    if (fs::is_regular_file(entry->symlink_status(unreadable)) &&
        equals_ignoring_ascii_case(entry->path().extension().string(), ".json")) {
      files.push_back(entry->path());
    }
  }
  // Makes the order independent of the file system. The exact path breaks ties between names that
  // differ only in case, so a search that takes the first match gives a repeatable result.
  std::ranges::sort(files, {}, [](const Path& file) {
    return std::pair(to_lower(file.string()), file.string());
  });
  return files;
}

// A damaged file holds no modes. One that cannot be read throws, since it may well hold some.
DynObject modes_in(const Path& file) {
  if (!platform::file_info(file)) return {};
  const DynValue document = try_json_loads(read_file_bytes(file));
  DynObject modes;
  for (const auto& [id, word] : document.members()) {
    // Words are stored in their standard spelling, so " Hint " becomes "hint". As a save starts
    // from this result, entries that name no mode are not written back.
    if (const auto mode = profile_mode_parse(word)) modes.set(id, profile_mode_name(*mode));
  }
  return modes;
}

// The modes that a change starts from. A file that exists and holds no JSON object throws: writing
// over it would lose what it held.
DynObject modes_to_change(const Path& file) {
  // The wrong-shape error is thrown inside the try block so that it gets the same message, naming
  // the file, as a failed read. The kind of the original error is kept for callers who tell them
  // apart.
  try {
    const std::optional<DynValue> document = read_json_file(file, Bom::Keep);
    if (document && !document->is_object()) throw value_error("it holds no JSON object");
  } catch (const Error& error) {
    throw Error(error.kind(), fmt::format("the saved modes in {} could not be read ({})",
                                          file.filename().string(), error.message()));
  }
  return modes_in(file);
}

}  // namespace

std::string_view profile_mode_name(ProfileMode mode) {
  return kModeNames[static_cast<size_t>(mode)];
}

std::optional<ProfileMode> profile_mode_parse(const DynValue& word) {
  // The place of the name in the table is the enum value: "disabled" is found at 2.
  const auto* found = std::ranges::find(kModeNames, to_lower(py_str_stripped(word)));
  if (found == std::end(kModeNames)) return std::nullopt;
  return static_cast<ProfileMode>(found - kModeNames);
}

std::optional<std::string> profile_id_clean(const DynValue& id) {
  std::string text = py_str_stripped(id);
  if (!is_ascii(text) || !text_len_ok(text)) return std::nullopt;
  return text;
}

std::optional<DynObject> CharacterProfileStore::load_index() const {
  return read_json_object_file(folder / "index.json");
}

std::vector<ProfileListing> CharacterProfileStore::list_profiles() const {
  std::vector<ProfileListing> listing;
  for (const Path& file : json_files_in(folder)) {
    listing.push_back({file.stem().string(), read_json_object_file(file)});
  }
  return listing;
}

std::optional<DynObject> CharacterProfileStore::load_profile(std::string_view id) const {
  const auto safe_id = profile_id_clean(id);
  if (!safe_id) return std::nullopt;
  return read_json_object_file(folder / (*safe_id + ".json"));
}

DynObject CharacterProfileStore::profile_modes_load() const {
  if (!modes_file) return {};
  return attempt([&] { return modes_in(*modes_file); }).value_or(DynObject{});
}

DynObject CharacterProfileStore::profile_mode_save(std::string_view id, ProfileMode mode) const {
  // The lock comes before the read and lasts until the return, so two savers that both take it
  // cannot overwrite each other's change. Without a modes file `value()` throws and nothing is
  // written.
  const FileLockGuard lock(modes_file.value());
  DynObject modes = modes_to_change(*modes_file);
  modes.set(id, profile_mode_name(mode));
  write_json_file(*modes_file, modes, {.indent = 2});
  return modes;
}

}  // namespace velmor::roster
