#include "game/secrets/state_file.h"

#include "core/files/files.h"
#include "core/files/keep_aside.h"
#include "core/log/log.h"
#include "core/time/date_time.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("safe_json");
constexpr double kRetryPauses[] = {0.02, 0.04, 0.08, 0.16, 0.2};

Error left_untouched(const Path& path, std::string_view reason) {
  return {"OSError", fmt::format("{} could not be read ({}), so it was left untouched",
                                 path.filename().string(), reason)};
}

void json_file_set_aside(const Path& path, double now) {
  const std::string stamp = format_time(utc_time_of(now), "%Y%m%d-%H%M%S");
  const auto kept = attempt([&] { return file_keep_aside(path, "corrupt", stamp); });
  if (!kept) throw left_untouched(path, "corrupt");
  kLog.warn("[!] {} was not valid JSON - kept as {} and started afresh.", path.filename().string(),
            kept->filename().string());
}

}  // namespace

DynValue json_file_read_retry(const Path& path, Clock& clock) {
  for (const double pause : kRetryPauses) {
    try {
      return read_json_file(path);
    } catch (const OsError&) {
      clock.sleep(pause);
    }
  }
  return read_json_file(path);
}

DynValue json_object_file_load(const Path& path) {
  DynValue document = attempt([&] { return DynValue(read_json_file(path)); }).value_or(nullptr);
  document.ensure_object();
  return document;
}

DynValue safe_json_read(const Path& path, Clock& clock) {
  try {
    return json_file_read_retry(path, clock);
  } catch (const OsError&) {
    throw left_untouched(path, "unreadable");
  } catch (const Error&) {
    json_file_set_aside(path, clock.now());
    return nullptr;
  }
}

}  // namespace velmor::game
