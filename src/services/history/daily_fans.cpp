/*
 * Keeps each profile's fan total for one game day in a small JSON file. Every add reads the file,
 * goes on from it if its day matches or else starts a fresh tally, and writes the whole tally
 * back, so the file is the only state between calls.
 */
#include "services/history/daily_fans.h"

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::services {

DailyFansTracker::DailyFansTracker(const Path& runtime_folder)
    : path_(runtime_folder / data::file::kDailyFans) {}

std::optional<i64> DailyFansTracker::daily_fans_add(const DynValue& fans, std::string_view game_day,
                                                    std::string_view profile) {
  // Held from the read to the write, or two adds at once could start from the same total and lose
  // one of the gains.
  const std::scoped_lock lock(mutex_);
  try {
    DynValue tally = tally_of(game_day);
    DynValue& by_profile = tally.ensure_object().set_default("by_profile", DynObject{});
    const i64 so_far = py_int(py_dict_get(by_profile, profile, 0));
    i64 total = 0;
    // Checked before anything is written, so an overflow leaves the stored tally as it was.
    if (__builtin_add_overflow(so_far, py_int_or_zero(fans), &total)) {
      throw overflow_error("the day's fan total does not fit 64 bits");
    }
    by_profile.set(profile, total);
    write_file_atomic(path_, json_dumps(tally, kJsonSpaced));
    return total;
  } catch (const Error& error) {
    log_print("daily fans tracker failed: {}", error.what());
    return std::nullopt;
  }
}

// A tally that is damaged, like one of an earlier day, has nothing to go on from.
DynValue DailyFansTracker::tally_of(std::string_view game_day) const {
  if (path_exists(path_)) {
    auto stored = try_json_loads(without_bom(read_file_bytes(path_)));
    if (stored && py_dict_get(*stored, "day") == game_day) return std::move(*stored);
  }
  return DynObject{{"day", game_day}};
}

}  // namespace velmor::services
