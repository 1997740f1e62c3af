// The settings of the running profile: one object, shared by all threads and kept in config.json.
//
//   const auto settings = store.snapshot();      // cheap, and never changes under its reader
//   if ((*settings)["dev_mode"].truthy()) ...
//   store.commit([&](DynObject& settings) { settings.set("scenario_id", 4); });
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/crypto/user_seal.h"
#include "core/error.h"
#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"

namespace velmor {

class Clock;

// Always an object. Every reader of a key applies its own default.
using SettingsSnapshot = std::shared_ptr<const DynValue>;

// Changes the settings in place. It must not call the store's writing operations.
using SettingsEdit = std::function<void(DynObject& settings)>;

// How config.json is written, and what vouches for the record that it once was sealed.
struct SettingsCodec {
  UserSeal sealer;
  bool sealing_on = true;
};

// Its message is "Could not save config.json: <why>".
class SettingsSaveError : public Error {
 public:
  explicit SettingsSaveError(const Error& cause);
};

// What was found in config.json.
struct LoadedSettings {
  Path path;
  SettingsCodec codec;
  DynObject settings;
  // Why the file was not accepted as sealed; empty when it was.
  std::string seal_warning;
  // What became of a file that was not usable.
  std::optional<std::string> load_notice;
  // A plain file that has never been sealed.
  bool plain_on_disk = false;
  // The file could be neither read nor moved aside, so this run must leave it alone.
  bool no_save = false;
};

// Never fails: a file that is not usable gives default settings and a logged notice, and a missing
// one is created.
LoadedSettings config_load(const Path& path, const SettingsCodec& codec, Clock& clock);

class SettingsStore {
 public:
  // A store that lives in memory only.
  explicit SettingsStore(DynObject settings = {});
  explicit SettingsStore(LoadedSettings loaded);

  // Readers never wait for a save.
  SettingsSnapshot snapshot() const { return current_.copy(); }
  // A copy of one member; null when it is missing.
  DynValue get(std::string_view key) const;

  // These change the settings in memory; `save` writes them. An edit that throws changes nothing.
  void set(std::string_view key, DynValue value);
  void remove(std::string_view key);
  void update(const SettingsEdit& edit);

  // Writes config.json and answers whether it did. A failure is logged and goes no further.
  bool save();

  // Edits and saves as one step. When the file cannot be written the settings stay as they were,
  // and the failure is logged and thrown as SettingsSaveError. A store that must not save (in
  // memory, or `no_save`) just keeps the change.
  void commit(const SettingsEdit& edit);

 private:
  struct File {
    Path path;
    SettingsCodec codec;
  };

  SettingsSnapshot edited(const SettingsEdit& edit) const;
  void write(const DynValue& settings) const;

  std::optional<File> file_;
  std::mutex writing_;
  Guarded<SettingsSnapshot> current_;
};

}  // namespace velmor
