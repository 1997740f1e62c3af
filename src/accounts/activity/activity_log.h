// Each saved account's log of what happened to it lately: one JSON line per event.
#pragma once

#include <mutex>
#include <optional>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor {
class Clock;
}

namespace velmor::accounts {

struct ActivityEvent {
  std::string kind;
  std::string title;
  std::string sub{};  // A second line.
  DynValue detail{};
  bool ok = true;
};

// Safe to use from any thread. Nothing here fails or logs.
class ActivityLog {
 public:
  ActivityLog(const Path& data_folder, Clock& clock);

  // Nothing for a slug that could name any other file.
  std::optional<Path> activity_file_path(std::string_view slug) const;

  // Answers whether the row was written. The file is kept to its newest few hundred rows.
  bool account_activity_append(std::string_view slug, const ActivityEvent& event);

  // {ts, kind, ok, title, sub, detail?}, newest first.
  DynArray activity_log_tail(std::string_view slug, size_t count) const;

 private:
  const Path folder_;
  Clock& clock_;
  std::mutex appending_;
};

}  // namespace velmor::accounts
