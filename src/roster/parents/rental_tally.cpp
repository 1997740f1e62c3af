/*
 * Keeps a JSON list of borrow times for each account and counts those since the start of the game
 * day. Both counting and recording load the list through load_noting_failure, which reports the
 * first failure and passes the error on, so that each caller can choose its own fallback.
 * Recording also trims the list by age and length.
 */
#include "roster/parents/rental_tally.h"

#include <algorithm>

#include "core/files/read_for_rewrite.h"
#include "core/log/log.h"
#include "core/time/date_time.h"
#include "core/value/floats.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

constexpr i64 kRememberedSeconds = 30 * 24 * 60 * 60;
constexpr size_t kMostEntries = 500;
constexpr i64 kUsualRentalMax = 5;

// The times of the borrows, oldest first.
DynArray rental_uses_load(const Path& path) {
  return read_json_file(path).value_or(DynValue()).items();
}

// Throws for an entry that cannot be compared with a number.
bool tally_at_or_after(const DynValue& entry, i64 bound) {
  return py_comparand(entry, ">=", "int") >= static_cast<double>(bound);
}

}  // namespace

DynArray RentalTally::load_noting_failure(const Path& path) {
  try {
    return rental_uses_load(path);
  } catch (const Error& error) {
    // The exchange sets and tests the flag in one step, so only one of several failing threads
    // logs.
    if (!warned_.exchange(true)) {
      log_(
          fmt::format("[RENTAL] tally file unreadable ({}) - treating as 0 borrows; the counter "
                      "may under-report until the next daily reset.",
                      error.message()));
    }
    throw;
  }
}

i64 RentalTally::count(const Path& path) {
  const i64 day_start = game_day_start(clock_.now());
  // Only the load is guarded; an entry that is no number throws out of the comparison below.
  const DynArray entries = attempt([&] { return load_noting_failure(path); }).value_or(DynArray{});
  return std::ranges::count_if(
      entries, [&](const DynValue& entry) { return tally_at_or_after(entry, day_start); });
}

i64 RentalTally::borrows_today(const Path& path) try {
  return count(path);
} catch (const Error& error) {
  Logger("rental").warn("the rental tally could not be read: {}", error.message());
  return 0;
}

void RentalTally::borrow_record(const Path& path) {
  const i64 now = saturating_int(clock_.now());
  try {
    // Held from the read to the write, so that two borrows at once cannot overwrite each other's
    // entry.
    const std::lock_guard held(write_mutex_);
    DynArray entries = read_for_rewrite(
        path, clock_.now(), [&](const Path& file) { return load_noting_failure(file); });
    entries.emplace_back(now);
    std::erase_if(entries, [&](const DynValue& entry) {
      return !tally_at_or_after(entry, now - kRememberedSeconds);
    });
    // The oldest are at the front: of 503 entries, the first 3 go.
    if (entries.size() > kMostEntries) entries.erase(entries.begin(), entries.end() - kMostEntries);
    write_json_file(path, entries);
  } catch (const Error& error) {
    log_("rental tally failed: " + error.message());
  }
}

i64 server_rental_max(game::GameApi& api) {
  const auto limit =
      try_int(api.resources().common_define["single_mode_trained_chara_rental_max_num"]);
  // An empty optional compares as less than any number, so a missing limit falls back just as 0 or
  // a negative one does.
  return limit > 0 ? *limit : kUsualRentalMax;
}

}  // namespace velmor::roster
