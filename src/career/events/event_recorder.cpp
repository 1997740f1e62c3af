/*
 * Keeps JSON files about events: one seen log with an entry per story, and a report for each
 * unmapped event. `note_seen` reads the whole log, replaces one entry and writes everything back,
 * so two writers at once could lose each other's entries. A report stays as it is once it is
 * valid.
 */
#include "career/events/event_recorder.h"

#include <algorithm>

#include "career/events/event_options.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::career {
namespace {

// A damaged seen log starts afresh; one that is merely out of reach throws, and so survives.
DynValue read_seen_log(const Path& file) {
  if (!platform::file_info(file)) return {};
  return try_json_loads(read_file_bytes(file));
}

// An unreadable or damaged report counts as absent, so that it can be written anew.
bool unmapped_report_valid(const Path& file) {
  const std::optional<std::string> text = attempt([&] { return read_file_bytes(file); });
  return text && DynValue(try_json_loads(*text)).contains("rows_by");
}

}  // namespace

EventRecorder::EventRecorder(const Path& base_folder, const Path& runtime_folder)
    : seen_log_(runtime_folder / data::file::kEventsSeen),
      reports_folder_(unmapped_events_folder(base_folder)) {}

void EventRecorder::note_seen(const EventSighting& sighting) const {
  DynValue seen = read_seen_log(seen_log_);
  // Refers into `seen`, so what is needed from the old entry must be taken before `set` replaces
  // it.
  const DynValue& before = seen[sighting.story];
  // A missing, unreadable or negative count starts again from 0, which makes this sighting the
  // first.
  const i64 count = std::max<i64>(int_of_value(before["count"]).value_or(0), 0);
  const DynValue& card = sighting.support_card_id;
  // Replaces the old entry whole; the count carries on, and a sighting without a card keeps the
  // card noted before.
  DynObject entry{{"event_name", sighting.event_name},
                  {"num_choices", sighting.num_choices},
                  {"picked", sighting.picked},
                  {"source", sighting.source},
                  {"count", saturating_add(count, 1)},
                  {"support_card_id", card.is_null() ? before["support_card_id"] : card}};
  seen.set(sighting.story, std::move(entry));
  write_json_file(seen_log_, seen, {.indent = 2, .line_ends = LineEnds::CrLf});
}

bool EventRecorder::unmapped_report_exists(std::string_view name) const {
  return unmapped_report_valid(reports_folder_ / name);
}

Path EventRecorder::unmapped_report_save(std::string_view name, const DynValue& report) const {
  const Path file = reports_folder_ / name;
  // Tested here as well, so that a caller who did not ask first cannot overwrite a valid report.
  if (unmapped_report_valid(file)) throw Error("FileExistsError", "the report already exists");
  write_json_file(file, report, {.indent = 2});
  return file;
}

Path unmapped_events_folder(const Path& base_folder) { return base_folder / "unmapped_events"; }

}  // namespace velmor::career
