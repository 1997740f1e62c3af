// The file work after a career, done on a thread of its own while the next career starts: the row
// in the results file and, when the run asked for a saved report, the career log file.
#pragma once

#include <mutex>
#include <vector>

#include "career/records/career_log.h"

#include "core/sync/thread.h"
#include "platform/files.h"

namespace velmor {
class Clock;
}

namespace velmor::career {

struct EndedCareer {
  CareerLog log;
  DynValue run_id;
  std::vector<DynValue> api_calls = {};  // taken from the game client's call capture
  bool save_report = false;
};

// Destroying it waits for the work under way, so that an exit loses no results row.
class PaperworkLauncher {
 public:
  PaperworkLauncher(const Path& runtime_folder, Clock& clock);

  // Returns at once. Failures are only logged.
  void start(EndedCareer career);
  void wait() { threads_.join_all(); }

 private:
  void career_paperwork(EndedCareer career);
  void append_results_row(const EndedCareer& career) const;
  void write_report(const DynValue& document) const;

  Path folder_;
  Clock& clock_;
  std::mutex folder_in_use_;
  ThreadGroup threads_;
};

}  // namespace velmor::career
