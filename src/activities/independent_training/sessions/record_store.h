// The runner's two small records on disk: the session it started and waits for (so that a restart
// finds it and banks it once), and how far the run came towards its target (so that a restart, or
// a career collected by hand, counts on).
#pragma once

#include <optional>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::activities {

class ItRecordStore {
 public:
  explicit ItRecordStore(Path folder) : folder_(std::move(folder)) {}

  // Nothing when the file is missing or does not read.
  std::optional<DynValue> load_progress_record() const;
  void save_progress_record(const DynValue& document) const;
  void delete_progress_record() const;

  std::optional<DynValue> load_session_record() const;
  void save_session_record(const DynValue& document) const;
  void delete_session_record() const;

  const Path& folder() const { return folder_; }

 private:
  Path folder_;
};

// {"viewer_id", "ends_at", "scenario_id", "recorded_at"}
DynValue it_session_record(const std::string& account_key, double ends_at, i64 scenario_id,
                           double recorded_at);
// {"viewer_id", "target", "done", "updated_at"}, with the run's drinks and fans so that a
// continued run keeps counting against its limits; and the run_id of the bank on its way and of
// the last one that "done" counts, so that a bank filed by a program stopped before it counted
// it is counted by the next start.
struct ItRunProgressRecord {
  std::string viewer_id;
  i64 target = 0;
  i64 done = 0;
  i64 drinks_used = 0;
  i64 fans_banked = 0;
  double updated_at = 0;
  std::string bank_on_its_way;
  std::string bank_counted;
};
DynValue it_progress_record_json(const ItRunProgressRecord& record);
std::optional<ItRunProgressRecord> it_progress_record_read(const DynValue& document);

// veterans_auto_delete_max: 1 to 200, 5 when unset or unreadable.
i64 py_int_or_none(const DynValue& value);

}  // namespace velmor::activities
