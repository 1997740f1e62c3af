/*
 * Loads, saves and normalises named weekly grids, which lie in one JSON file as an object under
 * "templates". A load checks the shape twice, first the document and then that member; strict
 * loading tries to rename a misshapen file and throws, lenient loading answers an empty object and
 * leaves the file alone. Load and save do not take the lock themselves, so a caller that loads,
 * edits and saves has to hold schedule_lock across all three steps.
 */
#include "activities/schedule/schedule_templates.h"

#include <fmt/core.h>

#include "activities/schedule/schedule_config.h"
#include "core/error.h"
#include "core/files/files.h"
#include "core/log/log.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "platform/files.h"

namespace velmor::schedule {
namespace {

constexpr Logger kFilesLog("schedule");
constexpr std::string_view kFileName = "schedule_templates.json";

// "<stem>.corrupt-<stamp><ext>", with -2, -3, ... while the name is taken.
std::filesystem::path aside_name(const std::filesystem::path& path, const std::string& stamp) {
  const std::string stem = path.stem().string();
  const std::string extension = path.extension().string();
  std::filesystem::path candidate =
      path.parent_path() / fmt::format("{}.corrupt-{}{}", stem, stamp, extension);
  // Counting starts at 2 and goes on until a name is free, so a copy set aside in the same second
  // is not replaced.
  for (int n = 2; path_exists(candidate); ++n) {
    candidate = path.parent_path() / fmt::format("{}.corrupt-{}-{}{}", stem, stamp, n, extension);
  }
  return candidate;
}

[[noreturn]] void move_aside(ScheduleStore& store, const std::filesystem::path& path,
                             std::string_view reason, std::string error) {
  const std::string stamp = format_time(local_time_of(store.clock.now()), "%Y%m%d-%H%M%S");
  const std::filesystem::path target = aside_name(path, stamp);
  try {
    platform::replace_file(path, target);
    kFilesLog.warn("{} is unreadable ({}) - moved aside to {}; using defaults.", kFileName, reason,
                   target.filename().string());
  } catch (const Error& failure) {
    kFilesLog.warn("{} is unreadable ({}) and could not be moved aside ({}); using defaults.",
                   kFileName, reason, failure.message());
  }
  // Reached whether or not the rename worked: a strict caller gets an exception, not an empty
  // object it might save over the old templates.
  throw Error("TemplatesError", std::move(error));
}

}  // namespace

DynValue schedule_templates_load(ScheduleStore& store, bool strict) {
  const std::filesystem::path path = store.templates_path();
  const JsonFileRead read =
      schedule_json_file_read(path, strict, [&](double seconds) { store.clock.sleep(seconds); });
  if (const auto* failure = std::get_if<FileReadError>(&read))
    throw Error("TemplatesError", failure->text);
  const auto* value = std::get_if<DynValue>(&read);
  // A read that gives neither an error nor a value counts as no templates, in strict mode too.
  if (!value) return DynObject{};
  if (!value->is_object()) {
    if (!strict) return DynObject{};
    move_aside(store, path, "not a JSON object",
               fmt::format("{} is not a JSON object - moved aside", kFileName));
  }
  const DynValue& templates = (*value)["templates"];
  if (!templates.is_object()) {
    if (!strict) return DynObject{};
    move_aside(store, path, "no 'templates' object in it",
               fmt::format("{} has no 'templates' object - moved aside", kFileName));
  }
  return templates;
}

DynValue schedule_templates_load_locked(ScheduleStore& store) {
  const std::lock_guard hold(store.schedule_lock);
  return schedule_templates_load(store, false);
}

void schedule_templates_save(ScheduleStore& store, const DynValue& templates) {
  try {
    schedule_file_write(store.templates_path(), DynObject{{"templates", templates}});
  } catch (const Error& error) {
    kFilesLog.warn("Failed to write {}: {}", kFileName, error.message());
    throw;
  }
}

// The grid goes through the configuration's own loader inside a document that holds nothing else,
// so templates and configuration share one normal form.
DynValue schedule_days_normalise(const DynValue& days) {
  const DynValue normal = load_schedule_config(DynObject{{"days", days}});
  return normal.is_object() && normal.contains("days") ? normal["days"] : DynValue(nullptr);
}

}  // namespace velmor::schedule
