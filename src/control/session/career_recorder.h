// Files each finished career: in the run history, among the best runs, and in the day's fans.
#pragma once

#include <string>

#include "career/start/career_hooks.h"
#include "data/snapshot/snapshot_cache.h"
#include "data/tables/rank_grades.h"
#include "services/history/daily_fans.h"
#include "services/history/run_history.h"

namespace velmor::career {
struct StartContext;
}

namespace velmor::control {

// Safe to use from any thread.
class CareerRecorder {
 public:
  CareerRecorder(career::StartContext& context, std::string profile_name);

  // Each step logs its own failure and lets the next one run. Answers the profile's fans of the
  // game day, with this career's; nothing when they could not be told.
  std::optional<i64> record(const career::FinishedCareer& career);

  // Files a banked Independent Training session from its banked report, and its fans under the
  // game day; false when the history holds its run already. Throws when it can't be filed.
  bool record_banked_session(const DynValue& report);

  const std::string& profile_name() const { return profile_name_; }
  const services::RunHistoryStore& history() const { return history_; }

 private:
  DynValue history_record_of(const career::FinishedCareer& career) const;
  // False when the history holds the career already.
  bool persist_run_history(const DynValue& record);
  void rank_among_best_runs(const DynValue& record);

  career::StartContext& context_;
  const std::string profile_name_;
  data::SnapshotCache<std::vector<data::RankThreshold>> rank_thresholds_;
  services::RunHistoryStore history_;
  services::DailyFansTracker daily_fans_;
};

}  // namespace velmor::control
