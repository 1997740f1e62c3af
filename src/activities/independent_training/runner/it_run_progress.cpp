/*
 * Keeps the count of an unfinished run in step with careers that the run did not count itself, by
 * reading the stored progress record, changing it and saving it back. A bank's run_id is noted
 * before its request goes out; later that id is counted once the run history holds it, and marked
 * as counted so that it is not added twice. A career collected by hand marks the noted id too.
 */
#include "activities/independent_training/runner/it_run_progress.h"

#include <fmt/core.h>

#include "core/time/clock.h"

namespace velmor::activities {

std::optional<std::pair<i64, i64>> it_run_progress_load(const ItRecordStore& store,
                                                        const std::string& viewer_id) {
  const std::optional<DynValue> document = store.load_progress_record();
  if (!document) return std::nullopt;
  const std::optional<ItRunProgressRecord> record = it_progress_record_read(*document);
  if (!record || record->viewer_id != viewer_id) return std::nullopt;
  // A record at 4 of 5 gives (5, 4); one at 5 of 5 is complete and reads as nothing.
  if (record->target <= 0 || record->done >= record->target) return std::nullopt;
  return std::pair{record->target, record->done};
}

void it_hand_collect_count(ItRunner& runner, i64 viewer_id) {
  if (viewer_id == 0) return;
  const std::string key = std::to_string(viewer_id);
  const std::optional<DynValue> document = runner.record_store->load_progress_record();
  std::optional<ItRunProgressRecord> record =
      document ? it_progress_record_read(*document) : std::nullopt;
  // The loader applies the account and target checks; past them done is below target, so `next`
  // can reach the target but not exceed it.
  if (!record || !it_run_progress_load(*runner.record_store, key)) return;
  const i64 next = record->done + 1;
  // Marks the noted bank as covered by this career, so that it_run_progress_filed_bank_count does
  // not add it again.
  record->bank_counted = record->bank_on_its_way;
  if (next < record->target) {
    record->done = next;
    record->updated_at = runner.clock().now();
    runner.record_store->save_progress_record(it_progress_record_json(*record));
    it_status_log(runner.handle,
                  fmt::format("The career collected by hand counts toward the interrupted run: "
                              "{} of {}.",
                              next, record->target));
    return;
  }
  // From 4 of 5 the count reaches 5, and the record goes instead of being saved as complete.
  runner.record_store->delete_progress_record();
  it_status_log(runner.handle,
                fmt::format("Careers to run reached ({} of {}) with the career collected by hand - "
                            "the interrupted run is complete.",
                            next, record->target));
}

void it_run_progress_bank_noted(const ItRecordStore& store, const std::string& run_id) {
  const std::optional<DynValue> document = store.load_progress_record();
  std::optional<ItRunProgressRecord> record =
      document ? it_progress_record_read(*document) : std::nullopt;
  if (!record || record->target <= 0 || run_id.empty()) return;
  record->bank_on_its_way = run_id;
  store.save_progress_record(it_progress_record_json(*record));
}

std::optional<std::pair<i64, i64>> it_run_progress_filed_bank_count(
    const ItRecordStore& store, const std::function<bool(const std::string&)>& run_filed,
    double now) {
  const std::optional<DynValue> document = store.load_progress_record();
  std::optional<ItRunProgressRecord> record =
      document ? it_progress_record_read(*document) : std::nullopt;
  // The order matters: the callback is tested for being set before it is called, and only with an
  // id that is neither empty nor already counted.
  if (!record || record->bank_on_its_way.empty() ||
      record->bank_on_its_way == record->bank_counted || !run_filed ||
      !run_filed(record->bank_on_its_way)) {
    return std::nullopt;
  }
  ++record->done;
  record->bank_counted = record->bank_on_its_way;
  record->updated_at = now;
  // Unlike the collection by hand, this keeps the record at the target too: 4 of 5 is saved as 5
  // of 5, and the caller learns it from the returned pair.
  store.save_progress_record(it_progress_record_json(*record));
  return std::pair{record->target, record->done};
}

}  // namespace velmor::activities
