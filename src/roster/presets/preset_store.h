// The saved presets: one file each in the presets folder, and a list in memory that is read from
// there at start-up. One lock covers both, so every operation is a single step for other threads.
// A change reaches the list only once its file has been written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::roster {

class PresetStoreError : public Error {
 public:
  enum class Reason {
    BadRecord,  // The value cannot be a preset.
    NameTaken,  // Another preset lives in the file of that name; the message is for the user.
    File,       // The message is "<name>: <description> (os error <code>)".
  };

  PresetStoreError(Reason reason, std::string message, int os_code = 0);

  Reason reason() const noexcept { return reason_; }
  // The system's error code of a File failure.
  int os_code() const noexcept { return os_code_; }

 private:
  Reason reason_;
  int os_code_;
};

// Safe to use from any thread. Changes throw PresetStoreError.
class PresetStore {
 public:
  // Loads the folder, in the order of the file names. A file that cannot be read is logged and
  // left where it is.
  explicit PresetStore(Path folder);

  const Path& folder() const { return folder_; }

  // In the order of loading, then of saving.
  DynArray list() const;
  // The preset of exactly that name.
  std::optional<DynValue> get_cached(std::string_view name) const;
  // Ignores letter case and surrounding white space.
  std::optional<DynValue> find_by_name(std::string_view name) const;

  // From the disk: the file of that name, else the first file whose preset has that name, ignoring
  // letter case and surrounding white space.
  std::optional<DynValue> load_by_name(std::string_view name) const;
  // From the file of that name; throws when it is missing or cannot be read.
  DynValue file_load(std::string_view name) const;

  // Saves the preset under its "name" and answers what was stored. It replaces a preset whose name
  // differs in letter case at most; any other preset in the same file makes it NameTaken.
  DynValue put(DynValue preset);
  // Reads, changes and saves the preset of exactly that name, with no other save in between;
  // nothing when there is none. When `change` throws nothing is saved. It runs under the store's
  // lock, and must not rename the preset.
  std::optional<DynValue> update(std::string_view name,
                                 const std::function<void(DynValue& preset)>& change);
  // Saves `preset` under its new "name" in place of the preset called `old_name`.
  DynValue rename(std::string_view old_name, DynValue preset);
  // Whether a file was removed.
  bool remove(std::string_view name);

 private:
  struct Entry {
    std::string name;
    Path file;  // A file put there by hand need not be named after its preset.
    DynValue preset;
  };
  using Entries = std::vector<Entry>;

  Path file_of(std::string_view name) const;
  DynValue save(Entries& entries, DynValue preset, std::optional<std::string_view> old_name) const;

  Path folder_;
  Guarded<Entries> entries_;
};

// Gives a newcomer the shipped presets. It does nothing once the presets folder exists, so a
// deleted one stays deleted. A failure is logged.
void preset_folder_seed(const Path& shipped_folder, const Path& presets_folder);

}  // namespace velmor::roster
