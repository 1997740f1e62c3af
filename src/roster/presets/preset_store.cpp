/*
 * Keeps presets as JSON files with a matching list in memory. The constructor fills the list from
 * the folder; put, update and rename all end in save, which checks the record, refuses a clash,
 * writes the file, updates the list and deletes the files that the preset has left, in that order.
 * The list answers get_cached and find_by_name, while load_by_name and file_load read the disk.
 * save does not lock: its caller passes in the list that it has locked.
 */
#include "roster/presets/preset_store.h"

#include <algorithm>
#include <cmath>

#include "core/files/files.h"
#include "core/files/keep_aside.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/settings/sealed_data_file.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "roster/presets/preset_name.h"

namespace velmor::roster {
namespace {

using Reason = PresetStoreError::Reason;

constexpr Logger kLog("presets");
constexpr JsonFileStyle kPresetFileStyle{.indent = 2, .line_ends = LineEnds::CrLf};

std::string loose_name(std::string_view name) { return to_lower(py_strip(name)); }

// Files are told apart as Windows does on every system, so that a presets folder can be moved.
bool same_file_name(const Path& a, const Path& b) {
  return to_lower(a.filename().string()) == to_lower(b.filename().string());
}

std::vector<Path> preset_files(const Path& folder) {
  // A folder that cannot be listed counts as an empty one.
  auto files = attempt([&] { return platform::list_folder(folder); }).value_or(std::vector<Path>());
  // The comparison is exact, so "a.JSON" is passed over.
  std::erase_if(files, [](const Path& file) { return file.extension() != ".json"; });
  return files;
}

DynValue read_preset_file(const Path& file) {
  std::string bytes = read_file_bytes(file);
  // Unsealing has to come first, as the byte order mark and the JSON are looked for in the opened
  // bytes.
  if (is_sealed_data(bytes)) bytes = sealed_data_open(bytes);
  DynValue preset = json_text_parse_lenient(without_bom(bytes));
  if (!preset.is_object()) throw value_error("the preset is not a JSON object");
  return preset;
}

std::optional<DynValue> try_read_preset_file(const Path& file) {
  return attempt([&] { return read_preset_file(file); });
}

[[noreturn]] void refuse(const char* message) {
  throw PresetStoreError(Reason::BadRecord, message);
}

// A list of key/value pairs, such as [["name", "A"]], is accepted as well and becomes an object.
DynValue preset_as_object(DynValue preset) {
  if (preset.is_object()) return preset;
  if (!preset.is_array()) refuse("the preset is not a JSON object");
  auto members = attempt([&] { return py_dict_from(preset); });
  if (!members) refuse("the preset is a list holding something that is not a key/value pair");
  return std::move(*members);
}

// Runs before save touches the disk or the list, so a refused record changes nothing. The result
// has a text "name", which save relies on when it builds the path.
DynValue stored_record(DynValue preset) {
  DynValue record = preset_as_object(std::move(preset));
  // An id that is missing or no number counts as 0 here and passes; only infinity is refused.
  if (std::isinf(try_float(record["scenario_id"]).value_or(0))) {
    refuse("the scenario id is infinite");
  }
  for (const DynValue& banned : record["learn_skill_blacklist"].items()) {
    if (banned.is_array() || banned.is_object()) {
      refuse("a banned-skill entry is a list or an object");
    }
  }
  if (record["tactics"].is_object()) refuse("tactics is an object, not a list");
  record.set("name", py_str_or(record["name"], "preset"));
  return record;
}

// Turns an OsError into a File error that carries the system's code, and hands back what `work`
// returns. Errors of other kinds pass through as they are.
template <class Work>
auto file_step(std::string_view name, Work&& work) {
  try {
    return work();
  } catch (const OsError& error) {
    // The user may not be watching the page that asked for it.
    kLog.warn("[-] Could not change the preset file of {}: {}", name, error.message());
    throw PresetStoreError(Reason::File, fmt::format("{}: {}", name, error.message()),
                           error.code());
  }
}

// What could not be loaded may still be somebody's work.
void set_aside_if_unreadable(const Path& file) {
  const auto info = platform::file_info(file);
  // A missing file needs no rescue, and one that still reads as a preset may be overwritten.
  if (!info || try_read_preset_file(file)) return;
  file_keep_aside(file, "damaged", std::to_string(saturating_int(info->modified())));
}

}  // namespace

PresetStoreError::PresetStoreError(Reason reason, std::string message, int os_code)
    : Error(reason == Reason::File ? "OSError" : "ValueError", std::move(message)),
      reason_(reason),
      os_code_(os_code) {}

PresetStore::PresetStore(Path folder) : folder_(std::move(folder)) {
  auto entries = entries_.lock();
  for (const Path& file : preset_files(folder_)) {
    // Each file has its own try, so one that cannot be read does not keep the others from loading.
    try {
      DynValue preset = read_preset_file(file);
      // A preset without a name takes the stem of its file, also inside the record, so that the
      // entry and its preset agree.
      std::string name = py_str_or(preset["name"], file.stem().string());
      preset.set("name", name);
      // A copy made by hand must not stand in for the file that it was made of.
      const auto twin = std::ranges::find(*entries, name, &Entry::name);
      if (twin == entries->end()) {
        entries->push_back({std::move(name), file, std::move(preset)});
      } else if (file == file_of(name)) {
        *twin = {std::move(name), file, std::move(preset)};
      }
    } catch (const Error& error) {
      kLog.warn("preset {} could not be read: {}", file.filename().string(), error.message());
    }
  }
}

DynArray PresetStore::list() const {
  const auto entries = entries_.lock();
  DynArray presets;
  for (const Entry& entry : *entries) presets.push_back(entry.preset);
  return presets;
}

std::optional<DynValue> PresetStore::get_cached(std::string_view name) const {
  const auto entries = entries_.lock();
  const auto found = std::ranges::find(*entries, name, &Entry::name);
  if (found == entries->end()) return std::nullopt;
  return found->preset;
}

std::optional<DynValue> PresetStore::find_by_name(std::string_view name) const {
  const std::string wanted = loose_name(name);
  const auto entries = entries_.lock();
  for (const Entry& entry : *entries) {
    if (loose_name(entry.name) == wanted) return entry.preset;
  }
  return std::nullopt;
}

std::optional<DynValue> PresetStore::load_by_name(std::string_view name) const {
  const std::string wanted = loose_name(name);
  // The list is not consulted. The lock only keeps this store's saves and removals from running
  // between the reads below.
  const auto no_change_meanwhile = entries_.lock();
  // A blank name must not be looked up by file, because file_of would turn it into "preset.json",
  // which belongs to another name.
  if (!wanted.empty()) {
    // The file is accepted by its file name alone, whatever "name" it holds.
    if (auto preset = try_read_preset_file(file_of(name))) return preset;
  }
  for (const Path& file : preset_files(folder_)) {
    auto preset = try_read_preset_file(file);
    if (preset && loose_name(py_str_or_empty((*preset)["name"])) == wanted) return preset;
  }
  return std::nullopt;
}

DynValue PresetStore::file_load(std::string_view name) const {
  return read_preset_file(file_of(name));
}

DynValue PresetStore::put(DynValue preset) {
  // The temporary lock lives until the end of the full expression and so covers the whole save.
  return save(*entries_.lock(), std::move(preset), std::nullopt);
}

std::optional<DynValue> PresetStore::update(std::string_view name,
                                            const std::function<void(DynValue&)>& change) {
  auto entries = entries_.lock();
  const auto found = std::ranges::find(*entries, name, &Entry::name);
  if (found == entries->end()) return std::nullopt;
  DynValue preset = found->preset;
  change(preset);
  // Without an old name, save would take a changed name for another preset and leave the former
  // entry and file in place. This is why `change` must not rename.
  return save(*entries, std::move(preset), std::nullopt);
}

DynValue PresetStore::rename(std::string_view old_name, DynValue preset) {
  // Only the entry called exactly `old_name` is replaced, so renaming "A" to "b" while "B" exists
  // is refused. If no entry has the old name, the preset is saved as a new one.
  return save(*entries_.lock(), std::move(preset), old_name);
}

bool PresetStore::remove(std::string_view name) {
  auto entries = entries_.lock();
  Path file = file_of(name);
  auto found = std::ranges::find(*entries, name, &Entry::name);
  if (found == entries->end()) {
    // Falls back to the entry whose file the name leads to, so "a" also removes "A" from "A.json".
    found = std::ranges::find_if(
        *entries, [&](const Entry& entry) { return same_file_name(entry.file, file); });
  }
  // With no entry at all, the file that the name leads to is still removed from the disk.
  if (found != entries->end()) file = found->file;
  const bool removed =
      file_step(preset_safe_name(name), [&] { return platform::remove_file(file); });
  // The entry goes only after the file step, which throws on failure and so leaves the list as it
  // was.
  if (found != entries->end()) entries->erase(found);
  return removed;
}

Path PresetStore::file_of(std::string_view name) const {
  return folder_ / (preset_safe_name(name) + ".json");
}

DynValue PresetStore::save(Entries& entries, DynValue preset,
                           std::optional<std::string_view> old_name) const {
  const DynValue record = stored_record(std::move(preset));
  const std::string& name = record["name"].text();
  const Path file = file_of(name);

  // On a rename this is the old entry alone; otherwise it is one whose name differs at most in
  // letter case.
  const auto is_replaced = [&](const Entry& entry) {
    return entry.name == old_name || (!old_name && to_lower(entry.name) == to_lower(name));
  };
  std::vector<Path> stale_files;
  for (const Entry& entry : entries) {
    if (is_replaced(entry)) {
      // When only the letter case changes, both paths can mean the same file. Listing it as stale
      // would delete what has just been written.
      if (platform::path_key(entry.file) != platform::path_key(file)) {
        stale_files.push_back(entry.file);
      }
    } else if (same_file_name(entry.file, file) || entry.name == name) {
      throw PresetStoreError(Reason::NameTaken, preset_name_taken_text(py_str_repr(entry.name)));
    }
  }

  file_step(name, [&] {
    // Must come before the write, which would destroy the unreadable content.
    set_aside_if_unreadable(file);
    write_json_file(file, record, kPresetFileStyle);
  });

  // Only a save under the very same name keeps the preset's place in the list.
  std::erase_if(entries, [&](const Entry& old) { return is_replaced(old) && old.name != name; });
  auto slot = std::ranges::find(entries, name, &Entry::name);
  // Growing the vector can invalidate iterators, so `slot` takes the one that emplace returns.
  if (slot == entries.end()) slot = entries.emplace(entries.end());
  *slot = {name, file, record};

  // Old files go last, so a failed write leaves the preset in its former file. A failed removal
  // throws as well, with the new file and entry already in place.
  for (const Path& stale : stale_files) {
    file_step(stale.stem().string(), [&] { return platform::remove_file(stale); });
  }
  return record;
}

void preset_folder_seed(const Path& shipped_folder, const Path& presets_folder) {
  try {
    if (platform::link_info(presets_folder)) return;
    for (const Path& file : preset_files(shipped_folder)) {
      // The bytes are copied unparsed, so a sealed preset stays sealed.
      write_file_atomic(presets_folder / file.filename(), read_file_bytes(file));
    }
  } catch (const Error& error) {
    kLog.warn("the shipped presets could not be copied: {}", error.message());
  }
}

}  // namespace velmor::roster
