// The progress line of the first launch.
#pragma once

#include <string>

#include "core/log/log_writer.h"

namespace velmor::app {

class CopyProgress {
 public:
  CopyProgress(const Clock& clock, Console console, u64 total_bytes);

  // Counts bytes as done, and redraws when that is due.
  void advance(u64 bytes);
  void finish();
  double elapsed() const;

 private:
  void copy_progress_draw(bool finished);

  const Clock& clock_;
  Console console_;
  u64 total_bytes_;
  u64 done_bytes_ = 0;
  double started_;
  double last_drawn_ = 0;
};

// "5s", "1m 05s"
std::string short_duration(double seconds);

}  // namespace velmor::app
