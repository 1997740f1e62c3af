#include "core/settings/settings_store.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/files/keep_aside.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/settings/sealed_copy.h"
#include "core/settings/setting_values.h"
#include "core/settings/settings_file.h"
#include "core/text/unicode.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "core/value/detail_value.h"

namespace velmor {
namespace {

constexpr Logger kLog("console");

// A cloud folder or a virus scanner may hold the file for a moment: half a second in all.
constexpr int kReadAttempts = 6;
constexpr double kFirstReadWait = 0.02;
constexpr double kLongestReadWait = 0.2;

// The file was read but holds no settings. The message is the reason shown in the notice.
class BrokenFile : public Error {
 public:
  explicit BrokenFile(std::string reason) : Error("ValueError", std::move(reason)) {}
};

void settings_save(const Path& path, const SettingsCodec& codec, const DynValue& settings) {
  write_text_file(path, settings_file_write(settings, codec.sealing_on), LineEnds::CrLf);
  if (codec.sealing_on) {
    sealed_copy_record(codec.sealer, path);
  } else {
    sealed_copy_forget(path);
  }
}

std::string read_patiently(const Path& path, Clock& clock) {
  double wait = kFirstReadWait;
  for (int attempts = 1;; ++attempts) {
    try {
      return read_text_file(path, Bom::Strip);
    } catch (const OsError& error) {
      if (error.not_found() || attempts == kReadAttempts) throw;
    } catch (const Error&) {
      throw BrokenFile("corrupt");
    }
    clock.sleep(wait);
    wait = std::min(2 * wait, kLongestReadWait);
  }
}

void take_envelope(const DynValue& envelope, LoadedSettings& loaded) {
  try {
    loaded.settings = settings_file_read(envelope);
  } catch (const Error& error) {
    auto unchecked = attempt([&] { return settings_data_decode(envelope); });
    if (!unchecked) throw BrokenFile("not a JSON object");
    loaded.settings = std::move(*unchecked);
    if (loaded.codec.sealing_on) loaded.seal_warning = error.message();
  }
}

void take_plain(const DetailValue& document, LoadedSettings& loaded) {
  if (loaded.codec.sealing_on && !document.members.empty()) {
    if (sealed_copy_check(loaded.codec.sealer, loaded.path)) {
      loaded.seal_warning = "a plain file was put where Velmor had saved a sealed one";
    } else {
      loaded.plain_on_disk = true;
    }
  }
  loaded.settings = detail_to_settings_value(detail_sanitize(document)).members();
}

void take_text(std::string_view text, LoadedSettings& loaded) {
  const auto document = attempt([&] { return py_json_loads(text); });
  if (!document) throw BrokenFile("corrupt");
  if (document->kind != DetailValue::Kind::Object) throw BrokenFile("not a JSON object");

  if (const DynValue value = detail_to_settings_value(*document); settings_marker_check(value)) {
    take_envelope(value, loaded);
  } else {
    take_plain(*document, loaded);
  }
}

void give_notice(LoadedSettings& loaded, std::string_view what) {
  loaded.load_notice = fmt::format("[!] {} {}", utf8_lossy(loaded.path.string()), what);
  kLog.info("{}", *loaded.load_notice);
}

void leave_untouched(LoadedSettings& loaded) {
  loaded.no_save = true;
  give_notice(loaded,
              "could not be read right now, so your settings were left untouched. Velmor runs with "
              "default settings and will NOT save over it this run - restart Velmor once the file "
              "is available (for example once OneDrive has downloaded it, or whatever has it open "
              "is closed).");
}

void keep_aside(LoadedSettings& loaded, std::string_view reason, const Clock& clock) {
  const std::string stamp = format_time(local_time_of(clock.now()), "%Y%m%d-%H%M%S");
  if (const auto kept =
          attempt([&] { return file_keep_aside(loaded.path, "unreadable", stamp); })) {
    give_notice(loaded, fmt::format("could not be read ({}). It was kept as {} and Velmor starts "
                                    "with default settings - copy your settings back from it, or "
                                    "delete it.",
                                    reason, kept->filename().string()));
    return;
  }
  loaded.no_save = true;
  give_notice(loaded, fmt::format("could not be read ({}) and another program is holding it. "
                                  "Velmor runs with default settings and will NOT save over it "
                                  "this run - close whatever has it open and restart Velmor.",
                                  reason));
}

// A look-up that fails says nothing about the file, which may well hold the user's settings.
bool is_certainly_missing(const Path& path) {
  return attempt([&] { return !platform::link_info(path); }).value_or(false);
}

}  // namespace

SettingsSaveError::SettingsSaveError(const Error& cause)
    : Error(cause.kind(), "Could not save config.json: " + cause.message()) {}

LoadedSettings config_load(const Path& path, const SettingsCodec& codec, Clock& clock) {
  LoadedSettings loaded{.path = path, .codec = codec};
  if (is_certainly_missing(path)) {
    attempt([&] { settings_save(path, codec, DynObject{}); });
    return loaded;
  }
  try {
    take_text(read_patiently(path, clock), loaded);
  } catch (const BrokenFile& broken) {
    keep_aside(loaded, broken.message(), clock);
  } catch (const OsError& error) {
    if (!error.not_found()) leave_untouched(loaded);
  }
  return loaded;
}

SettingsStore::SettingsStore(DynObject settings)
    : current_(std::make_shared<const DynValue>(std::move(settings))) {}

SettingsStore::SettingsStore(LoadedSettings loaded) : SettingsStore(std::move(loaded.settings)) {
  if (!loaded.no_save) file_ = File{std::move(loaded.path), std::move(loaded.codec)};
}

DynValue SettingsStore::get(std::string_view key) const { return (*snapshot())[key]; }

void SettingsStore::set(std::string_view key, DynValue value) {
  update([&](DynObject& settings) { settings.set(key, std::move(value)); });
}

void SettingsStore::remove(std::string_view key) {
  update([&](DynObject& settings) { settings.remove(key); });
}

void SettingsStore::update(const SettingsEdit& edit) {
  const std::lock_guard lock(writing_);
  current_.store(edited(edit));
}

bool SettingsStore::save() {
  const std::lock_guard lock(writing_);
  return file_ && attempt([&] { write(*snapshot()); });
}

void SettingsStore::commit(const SettingsEdit& edit) {
  const std::lock_guard lock(writing_);
  SettingsSnapshot next = edited(edit);
  if (file_) write(*next);
  current_.store(std::move(next));
}

SettingsSnapshot SettingsStore::edited(const SettingsEdit& edit) const {
  DynObject settings = snapshot()->members();
  edit(settings);
  return std::make_shared<const DynValue>(std::move(settings));
}

void SettingsStore::write(const DynValue& settings) const {
  try {
    settings_save(file_->path, file_->codec, settings);
  } catch (const Error& cause) {
    const SettingsSaveError error(cause);
    kLog.info("[-] {}", error.message());
    throw error;
  }
}

}  // namespace velmor
