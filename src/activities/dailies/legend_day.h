// The Legend Races' memory of the game day: for each game account, each legend race's plays,
// whether its plays are spent, a race entered and not finished, one abandoned, and refusals of
// entry. One small JSON file in the data folder; a record of an earlier game day counts as none.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "activities/dailies/run_context.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

// A state file that exists and cannot be used. `moved_aside`: it was corrupt and now stands under a
// ".corrupt-" name, so the next read finds no file.
struct StoreReadError {
  std::string message;
  bool moved_aside = false;
};

struct FileMissing {};
using ObjectFileRead = std::variant<DynObject, FileMissing, StoreReadError>;

// Reads a small state file that must hold one JSON object. A read refused for access is tried
// again for about 600 ms; content that does not parse is looked at once more 50 ms later, then
// moved aside under a name made from `now` (Unix seconds).
ObjectFileRead json_object_file_read(const std::filesystem::path& path, double now,
                                     DailiesClock& clock);

// A copy of the object under `key`; an empty object when it is missing or not an object.
DynObject json_section_copy(const DynObject& document, std::string_view key);

// "legend_race_day.corrupt-20250314-101500-042.json" for the file and the time.
std::string corrupt_file_name(const std::filesystem::path& path, double now);

using LegendDayFields = std::vector<std::pair<std::string, DynValue>>;

// The account's record of today, or an empty object; without a data folder always empty.
std::variant<DynObject, StoreReadError> legend_day_read(DailiesRunContext& run, i64 viewer_id);
// Sets `fields` in order on the race's entry of the account's record of today, under the file's
// lock. Nothing is written for viewer 0, without a data folder, or over a file that cannot be read.
void legend_day_record(DailiesRunContext& run, i64 viewer_id, i64 race_id,
                       const LegendDayFields& fields);
// The race's entry of today, or an empty object (also when the record cannot be read).
DynObject legend_day_entry(DailiesRunContext& run, i64 viewer_id, i64 race_id);

}  // namespace velmor::activities
