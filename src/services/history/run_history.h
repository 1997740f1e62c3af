// The list of every finished run, which the dashboard's history, statistics and leaderboards read.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor {
class Clock;
}

namespace velmor::services {

inline constexpr size_t kMaxRunRecords = 20'000;

// The fine label of a rank score, by the game data in use.
using RankLabeller = std::function<std::optional<std::string>(i64 score)>;

// Safe to use from any thread.
class RunHistoryStore {
 public:
  RunHistoryStore(const Path& runtime_folder, const Clock& clock, RankLabeller rank_label_of = {});

  // The newest `limit` records (0 for all), oldest first, with their grade and rank_label brought
  // up to date. Never fails: a damaged file is set aside, and reads as empty like an unreadable
  // one.
  DynArray career_runs_read(size_t limit = kMaxRunRecords) const;

  // False when a record with that run_id is there already. Throws when the file cannot be written,
  // or cannot be read and would be lost by writing it.
  bool career_runs_append(DynValue record);

  std::optional<std::string> rank_label_of(i64 score) const;

 private:
  DynArray read_or_throw(size_t limit) const;
  DynValue stored_list() const;
  void refresh(DynValue& record) const;

  Path path_;
  const Clock& clock_;
  RankLabeller rank_label_of_;
  // Reading takes it too, since it may move the file.
  mutable std::mutex mutex_;
};

// The stored grade when it is a letter grade, or else the grade of the score, if that has one.
std::optional<std::string> run_grade_of(const DynValue& grade, const DynValue& rank_score);

// The instant of a record, by its "ts" or else its "career_started_at"; 0 when it has neither.
i64 run_started_at(const DynValue& record);

}  // namespace velmor::services
