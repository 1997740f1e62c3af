// The Daily Races of each game account on the current game day, kept in one small file of the
// profile's data folder, so that no race is run twice and spent tickets are not probed again
// across runs and restarts.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::activities {

using DayRecordEntries = std::vector<std::pair<std::string, DynValue>>;

// <base>/data/<the day file>
Path daily_race_day_path(const Path& base);

// A copy of the viewer's record of `day`, with its "viewer" and "day" keys; an empty object when
// there is none or the file cannot be read. Never fails.
DynObject daily_race_day_read(const Path& base, i64 viewer, std::string_view day);

// Sets `entries` on the viewer's record of `day`, in order, and drops the records of other days.
// A file that exists but cannot be read is left as it is, so that the other accounts' counts
// survive; one whose content does not parse is replaced. Reports no failure.
void daily_race_day_write(const Path& base, i64 viewer, std::string_view day,
                          const DayRecordEntries& entries);

// The records of a loaded document by viewer id text: a single viewer's record or the "viewers"
// object's records.
DynObject daily_race_day_viewers(const DynValue& document);

// The time at which a "Run event now" request waits in the account state: nothing without one,
// 0 when it carries no number.
std::optional<double> event_run_queued_at(const DynValue& state);

// The game day of `instant`, or nothing outside the years 1 to 9999.
std::optional<std::string> game_day_text(double instant);

}  // namespace velmor::activities
