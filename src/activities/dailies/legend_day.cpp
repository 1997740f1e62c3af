/*
 * Keeps the day's Legend Race notes in one JSON document: "viewers" holds a record per account id,
 * with its "day" and its "races" by race id. Reading goes from raw bytes through a UTF-8 check and
 * the JSON parser to an object, and content that fails twice is moved aside. Writing repeats that
 * read under the file lock, changes one race's entry and writes the whole document back. A record
 * whose day is not today reads as empty, which is how the notes reset.
 */
#include "activities/dailies/legend_day.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/text/unicode.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::activities {
namespace {

constexpr Logger kStoreLog("store");

// Waits before each retry of a read refused for access, in seconds.
constexpr double kDeniedWaits[] = {0.02, 0.04, 0.08, 0.16, 0.32};
// Between the two looks at content that does not parse.
constexpr double kSecondLookWait = 0.05;

// The outcome of reading the bytes: either `bytes` is set, or `ended` holds the final answer for
// the caller.
struct RawRead {
  std::optional<std::string> bytes;
  std::optional<ObjectFileRead> ended;
};

// Up to six reads are made, with five waits between them that add up to 0.62 seconds. Only a
// refusal of access is retried; a missing file or another error ends the loop at once.
RawRead bytes_read(const std::filesystem::path& path, DailiesClock& clock) {
  const std::string name = path.filename().string();
  for (size_t attempt = 0;; ++attempt) {
    try {
      return {.bytes = read_file_bytes(path)};
    } catch (const OsError& error) {
      if (error.not_found()) return {.ended = FileMissing{}};
      // moved_aside stays false here, which tells legend_day_record that a file it could not read
      // still stands and must not be overwritten.
      if (!error.permission_denied() || attempt == std::size(kDeniedWaits)) {
        return {.ended = StoreReadError{
                    fmt::format("{} could not be read: {}", name, error.errno_text()), false}};
      }
      clock.sleep(kDeniedWaits[attempt]);
    }
  }
}

// Asked only about values that are not objects, so what is left after the tests is a list.
std::string_view type_name(const DynValue& value) {
  if (value.is_null()) return "NoneType";
  if (value.is_bool()) return "bool";
  if (value.is_int()) return "int";
  if (value.is_float()) return "float";
  if (value.is_string()) return "str";
  return "list";
}

// The object, or what is wrong with the content.
std::variant<DynObject, std::string> content_read(const std::string& bytes) {
  // Checked before parsing, so a file cut off inside a character is reported by its byte position.
  if (const auto fault = utf8_first_fault(bytes)) {
    if (fault->cut_short) {
      return fmt::format("incomplete utf-8 byte sequence from index {}", fault->offset);
    }
    return fmt::format("invalid utf-8 sequence of {} bytes from index {}", fault->length,
                       fault->offset);
  }
  try {
    DynValue value = json_loads_value(bytes);
    if (value.is_object()) return value.members();
    return fmt::format("not a JSON object ({})", type_name(value));
  } catch (const JSONDecodeError& error) {
    // With no line number to give, the parser's message stands alone.
    if (error.lineno == 0) return error.msg;
    return fmt::format("{} at line {} column {}", error.msg, error.lineno, error.colno);
  } catch (const Error& error) {
    return error.message();
  }
}

// The name without its last extension; a leading dot and ".." count as no extension.
std::pair<std::string, std::string> stem_and_extension(const std::string& name) {
  // The extension comes back without its dot: "a.b.json" gives "a.b" and "json".
  const size_t dot = name.rfind('.');
  if (name == ".." || dot == std::string::npos || dot == 0) return {name, ""};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// The day is compared as text. An older record is not deleted here; it stays in the file until the
// account's next update replaces it.
DynObject record_of_today(const DynObject& viewers, i64 viewer_id, const std::string& today) {
  const DynValue& record = viewers[std::to_string(viewer_id)];
  if (!record.is_object()) return {};
  const DynValue& day = record["day"];
  if (!day.is_string() || day.text() != today) return {};
  return record.members();
}

// Needs run.data_folder to be set; both callers return before this when it is not.
std::filesystem::path day_path(const DailiesRunContext& run) {
  return *run.data_folder / data::file::kLegendRaceDay;
}

}  // namespace

// For "legend_race_day.json" and 1741947300.5 the result is
// "legend_race_day.corrupt-20250314-101500-500.json", in UTC.
std::string corrupt_file_name(const std::filesystem::path& path, double now) {
  const auto [stem, extension] = stem_and_extension(path.filename().string());
  const double instant = std::isnan(now) ? 0.0 : now;
  std::string time = "00000000-000000";
  try {
    const DateTime utc = utc_time_of(std::floor(instant));
    time = fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", utc.year, utc.month, utc.day, utc.hour,
                       utc.minute, utc.second);
  } catch (const Error&) {
    // Outside the years 1 to 9999: the fixed text stands.
  }
  const double millis = std::trunc(instant * 1000);
  i64 remainder = 0;
  // The bound keeps the cast inside the range of i64; a time beyond it, or an infinite one, leaves
  // the milliseconds at 000.
  if (std::isfinite(millis) && std::fabs(millis) < 9e18) {
    remainder = static_cast<i64>(millis) % 1000;
    // Matches the floor taken for the seconds: -0.25 becomes 23:59:59 of the day before 1970, and
    // its remainder of -250 becomes 750.
    if (remainder < 0) remainder += 1000;
  }
  return fmt::format("{}.corrupt-{}-{:03}{}", stem, time, remainder,
                     extension.empty() ? "" : "." + extension);
}

ObjectFileRead json_object_file_read(const std::filesystem::path& path, double now,
                                     DailiesClock& clock) {
  const std::string name = path.filename().string();
  std::string problem;
  // Missing and unreadable files return from inside the loop on either pass. Only content that
  // failed to parse both times gets past it, so a file caught half written has a second chance
  // before it is moved.
  for (int pass = 1; pass <= 2; ++pass) {
    RawRead raw = bytes_read(path, clock);
    if (raw.ended) return *raw.ended;
    auto content = content_read(*raw.bytes);
    if (auto* object = std::get_if<DynObject>(&content)) return std::move(*object);
    problem = std::get<std::string>(content);
    if (pass == 1) clock.sleep(kSecondLookWait);
  }
  const std::string aside = corrupt_file_name(path, now);
  // The new name is in the same folder. If the move fails, the error says the file still stands,
  // and a writer then leaves it alone.
  try {
    std::filesystem::rename(path, path.parent_path() / aside);
  } catch (const std::filesystem::filesystem_error& error) {
    kStoreLog.warn("{} is unreadable ({}) and could not be moved aside: {}", name, problem,
                   error.code().message());
    return StoreReadError{fmt::format("{} was corrupt: {}", name, problem), false};
  }
  kStoreLog.warn("{} was unreadable ({}) - moved aside to {}", name, problem, aside);
  return StoreReadError{fmt::format("{} was corrupt: {}", name, problem), true};
}

DynObject json_section_copy(const DynObject& document, std::string_view key) {
  const DynValue& section = document[key];
  return section.is_object() ? section.members() : DynObject{};
}

std::variant<DynObject, StoreReadError> legend_day_read(DailiesRunContext& run, i64 viewer_id) {
  if (!run.data_folder) return DynObject{};
  const std::string today = run.today();
  ObjectFileRead read = json_object_file_read(day_path(run), run.now(), *run.clock);
  if (auto* error = std::get_if<StoreReadError>(&read)) return *error;
  // A missing file is no error: nothing has been noted yet, so the record is empty.
  const DynObject* document = std::get_if<DynObject>(&read);
  if (document == nullptr) return DynObject{};
  return record_of_today(json_section_copy(*document, "viewers"), viewer_id, today);
}

void legend_day_record(DailiesRunContext& run, i64 viewer_id, i64 race_id,
                       const LegendDayFields& fields) {
  const std::string today = run.today();
  const double now = run.now();
  if (viewer_id == 0 || !run.data_folder) return;
  const std::filesystem::path path = day_path(run);
  // Taken before the read and held through the write, so two writers cannot each start from the
  // same document and drop the other's change. It is optional so that it can be released early.
  std::optional<FileLockGuard> lock(std::in_place, path);

  DynObject document;
  ObjectFileRead read = json_object_file_read(path, now, *run.clock);
  if (auto* object = std::get_if<DynObject>(&read)) document = std::move(*object);
  // Only a file that is still in place stops the update. After a missing file, or one moved aside,
  // the work goes on from an empty document.
  if (const auto* error = std::get_if<StoreReadError>(&read); error && !error->moved_aside) {
    lock.reset();
    dailies_log(run, "warning",
                fmt::format("Legend Race: the day record is unreadable ({}) - not overwriting it.",
                            error->message));
    return;
  }

  DynObject viewers = json_section_copy(document, "viewers");
  const std::string viewer_key = std::to_string(viewer_id);
  DynObject record = record_of_today(viewers, viewer_id, today);
  // The first update of a new day starts with no races, so yesterday's plays, spent marks and
  // refusals are gone. Records of other accounts are carried over as they are.
  if (record.empty()) record = DynObject{{"races", DynObject{}}, {"day", today}};
  if (!record.contains("races")) record.set("races", DynObject{});
  // A member of an unexpected type is left as it stands and the update is dropped; the same holds
  // for the race's entry below, unless that is null or otherwise empty.
  if (!record["races"].is_object()) return;
  DynObject races = record["races"].members();

  const std::string race_key = std::to_string(race_id);
  DynObject entry;
  if (const DynValue& stored = races[race_key]; stored.is_object()) {
    entry = stored.members();
  } else if (stored.truthy()) {
    return;
  }
  // Fields not named keep their values: adding closed_tries to an entry with plays 1 leaves the 1
  // in place.
  for (const auto& [name, value] : fields) entry.set(name, value);

  // These are copies, so each level has to be put back into its parent, from the race out to the
  // document, before the write.
  races.set(race_key, std::move(entry));
  record.set("races", std::move(races));
  viewers.set(viewer_key, std::move(record));
  document.set("viewers", std::move(viewers));
  try {
    write_json_file(path, document);
  } catch (const Error&) {
    // The next update tries again; the day's record is a guard, not a ledger.
  }
}

DynObject legend_day_entry(DailiesRunContext& run, i64 viewer_id, i64 race_id) {
  auto read = legend_day_read(run, viewer_id);
  const DynObject* record = std::get_if<DynObject>(&read);
  if (record == nullptr) return {};
  const DynValue& races = (*record)["races"];
  if (!races.is_object()) return {};
  const DynValue& entry = races[std::to_string(race_id)];
  return entry.is_object() ? entry.members() : DynObject{};
}

}  // namespace velmor::activities
