/*
 * Keeps one JSON file of per-viewer records, each stamped with its game day. Reads and writes both
 * load the whole file, bring its two shapes to one map by viewer id and treat a record of another
 * day as absent. A write merges its entries into the viewer's record and puts the whole map back
 * without the other days.
 */
#include "activities/dailies/daily_race_day.h"

#include "core/files/files.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::activities {
namespace {

// What a read of the day file found.
struct DayFile {
  DynValue document;        // null when missing or broken
  bool unreadable = false;  // the file is there but could not be read: never written over
};

DayFile day_file_load(const Path& path) {
  try {
    return {read_json_file(path, Bom::Strip).value_or(DynValue()), false};
  } catch (const OsError& error) {
    // A missing file may be created by the next write. Another system error marks it unreadable,
    // which stops daily_race_day_write from replacing counts it could not see.
    return {DynValue(), !error.not_found()};
  } catch (const Error&) {
    return {};  // not UTF-8 or not JSON: the next write replaces it
  }
}

DynObject record_of(const DynObject& viewers, i64 viewer, std::string_view day) {
  const DynValue& record = viewers[std::to_string(viewer)];
  if (!record.is_object()) return {};
  const DynValue& stamped = record["day"];
  if (!stamped.is_string() || stamped.text() != day) return {};
  return record.members();
}

}  // namespace

Path daily_race_day_path(const Path& base) {
  return data::data_file_path(base, data::file::kDailyRaceDay);
}

DynObject daily_race_day_viewers(const DynValue& document) {
  if (!document.is_object()) return {};
  // With both keys at the top, the document is itself one record; the next write puts it into the
  // "viewers" shape.
  if (document.contains("viewer") && document.contains("day")) {
    return DynObject{{py_str(document["viewer"]), document}};
  }
  DynObject viewers;
  for (const auto& [key, record] : document["viewers"].members()) {
    if (record.is_object()) viewers.set(key, record);
  }
  return viewers;
}

DynObject daily_race_day_read(const Path& base, i64 viewer, std::string_view day) {
  const DayFile file = day_file_load(daily_race_day_path(base));
  return record_of(daily_race_day_viewers(file.document), viewer, day);
}

void daily_race_day_write(const Path& base, i64 viewer, std::string_view day,
                          const DayRecordEntries& entries) {
  const Path path = daily_race_day_path(base);
  const DayFile file = day_file_load(path);
  if (file.unreadable) return;

  const DynObject loaded = daily_race_day_viewers(file.document);
  // A record stamped yesterday comes back empty, so the first write of a day starts from nothing
  // instead of carrying old counts over.
  DynObject record = record_of(loaded, viewer, day);
  for (const auto& [key, value] : entries) record.set(key, value);

  DynObject viewers;
  for (const auto& [key, other] : loaded) {
    const DynValue& stamped = other["day"];
    if (stamped.is_string() && stamped.text() == day) viewers.set(key, other);
  }
  const std::string viewer_text = std::to_string(viewer);
  // Set after the entries, so that an entry of the same name cannot replace the record's viewer or
  // day.
  record.set("viewer", viewer_text);
  record.set("day", std::string(day));
  viewers.set(viewer_text, std::move(record));

  attempt([&] {
    write_json_file(path, DynObject{{"viewers", std::move(viewers)}},
                    {.ensure_ascii = true, .line_ends = LineEnds::CrLf});
  });
}

std::optional<double> event_run_queued_at(const DynValue& state) {
  const DynValue* request = state.find("event_run_request");
  if (request == nullptr || !request->is_object()) return std::nullopt;
  return (*request)["queued_at"].as_number().value_or(0.0);
}

std::optional<std::string> game_day_text(double instant) {
  return attempt([&] { return game_day_of(instant); });
}

}  // namespace velmor::activities
