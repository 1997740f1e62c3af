// How past careers fared in each race: one file with an entry per race program, kept once over all
// careers and once per profile (a preset with a trainee card).
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "core/value/dyn_value.h"

namespace velmor::data {
struct RaceMap;
}

namespace velmor::career {

class RaceStatsStore {
 public:
  explicit RaceStatsStore(std::filesystem::path file) : file_(std::move(file)) {}

  // {"version", "programs", "profiles"}; empty statistics when the file is missing or unusable.
  DynValue read() const;

  // Adds one race to the file. A damaged file is set aside; one that cannot be read stays as it is,
  // and the call throws.
  void record(const DynValue& outcome, const std::string& profile_key, i64 now) const;

 private:
  std::filesystem::path file_;
};

// "late_mile_plan:100101"; either half alone when the other is falsy.
std::string race_profile_key(const DynValue& card, const DynValue& name);

// Counts one race into the entry of its program.
void race_stats_update(DynObject& entry, i64 rank, const DynValue& outcome, i64 now);

// int(value or fallback), and the fallback too for a value that is no number.
i64 int_or_default(const DynValue& value, i64 fallback);

// A race that has been run, as the race steps saw it.
struct FinishedRace {
  DynValue program_id;
  DynValue final_rank;
  DynValue initial_rank;  // Of the first run, before any clock.
  i64 clocks_used = 0;
  i64 turn = 0;
  bool burn_clocks = false;  // The run allows a clock in every race.
};

// Adds the race to the statistics. `career` is the whole career reply and `now` the clock's time.
// Never fails: statistics are not worth a career.
void race_outcome_record(const RaceStatsStore& store, const data::RaceMap& race_map,
                         const FinishedRace& race, const DynValue& settings, const DynValue& career,
                         double now);

}  // namespace velmor::career
