/*
 * Stores the runner's session and progress records as two JSON files in one folder, and converts
 * progress between its struct and its document. Loads, saves and deletes of both files go through
 * the same three helpers, so they treat unreadable files and failed deletes alike. Reading
 * progress is lenient: a field that can't be used falls back to zero or empty text instead of
 * rejecting the record.
 */
#include "activities/independent_training/sessions/record_store.h"

#include <algorithm>

#include "activities/independent_training/sessions/runner_files.h"
#include "core/files/files.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::activities {

namespace {

constexpr std::string_view kSessionRecordName = "it_session.json";
constexpr std::string_view kProgressRecordName = "it_run_progress.json";

std::optional<DynValue> load_record(const Path& path) { return it_runner_file_read(path).document; }

void save_record(const Path& path, const DynValue& document) {
  // A record that is there but can't be read is the only trace of a session: keep it.
  if (it_runner_file_read(path).unreadable) return;
  it_runner_file_write(path, document, "IT record");
}

// A failed delete is swallowed, so the caller can't tell, and a later load may still find the
// record.
void delete_record(const Path& path) {
  try {
    platform::remove_file(path);
  } catch (const Error&) {
  }
}

}  // namespace

std::optional<DynValue> ItRecordStore::load_progress_record() const {
  return load_record(folder_ / kProgressRecordName);
}
void ItRecordStore::save_progress_record(const DynValue& document) const {
  save_record(folder_ / kProgressRecordName, document);
}
void ItRecordStore::delete_progress_record() const { delete_record(folder_ / kProgressRecordName); }

std::optional<DynValue> ItRecordStore::load_session_record() const {
  return load_record(folder_ / kSessionRecordName);
}
void ItRecordStore::save_session_record(const DynValue& document) const {
  save_record(folder_ / kSessionRecordName, document);
}
void ItRecordStore::delete_session_record() const { delete_record(folder_ / kSessionRecordName); }

DynValue it_session_record(const std::string& account_key, double ends_at, i64 scenario_id,
                           double recorded_at) {
  return DynObject{{"viewer_id", account_key},
                   {"ends_at", ends_at},
                   {"scenario_id", scenario_id},
                   {"recorded_at", recorded_at}};
}

DynValue it_progress_record_json(const ItRunProgressRecord& record) {
  DynObject document{{"viewer_id", record.viewer_id},
                     {"target", record.target},
                     {"done", record.done},
                     {"updated_at", record.updated_at},
                     {"drinks_used", record.drinks_used},
                     {"fans_banked", record.fans_banked}};
  // The two run ids are written only when set; reading turns a missing one back into empty text,
  // so empty means that there is no such bank.
  if (!record.bank_on_its_way.empty()) document.set("bank_on_its_way", record.bank_on_its_way);
  if (!record.bank_counted.empty()) document.set("bank_counted", record.bank_counted);
  return document;
}

std::optional<ItRunProgressRecord> it_progress_record_read(const DynValue& document) {
  if (!document.is_object()) return std::nullopt;
  // Negative counts become 0, so a damaged file can't put the run below its starting point: a
  // stored done of -2 reads as 0.
  const auto count = [&](std::string_view key) {
    return std::max<i64>(quiet_int(document[key]), 0);
  };
  ItRunProgressRecord record;
  record.viewer_id = py_str_or_empty(document["viewer_id"]);
  record.target = count("target");
  record.done = count("done");
  record.drinks_used = count("drinks_used");
  record.fans_banked = count("fans_banked");
  record.updated_at = document["updated_at"].as_number().value_or(0.0);
  record.bank_on_its_way = py_str_or_empty(document["bank_on_its_way"]);
  record.bank_counted = py_str_or_empty(document["bank_counted"]);
  return record;
}

// Despite its name this always returns a usable number. Unset, unreadable and 0 give 5, and the
// rest is clamped: -3 becomes 1, 80 stays 80 and 500 becomes 200.
i64 py_int_or_none(const DynValue& value) {
  constexpr i64 kUnset = 5;
  if (!value.truthy()) return kUnset;
  // The second zero test is for a truthy value that still reads as 0; without it the clamp would
  // turn that into 1 rather than 5.
  const auto number = try_int(value);
  if (!number || *number == 0) return kUnset;
  return std::clamp<i64>(*number, 1, 200);
}

}  // namespace velmor::activities
