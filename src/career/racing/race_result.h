// Closing a race that has been run: its result, its records, and the way out.
#pragma once

#include "career/racing/race_target.h"

namespace velmor::career {

// Made before any clock is spent on a race, to file it in the race statistics afterwards.
class RaceOutcomeNote {
 public:
  RaceOutcomeNote(CareerRunner& runner, const RaceTarget& race, i64 first_rank);

  void record(const DynValue& final_rank, const DynValue& state_before) const;

 private:
  CareerRunner& runner_;
  RaceTarget race_;
  i64 first_rank_;
  i64 clocks_before_;
};

// A race that is taken up half done is told apart in the records.
enum class RaceOrigin { Entered, Resumed };

// Reports the result that a race_end reply holds. Answers the rank, or "?" when it has none.
DynValue race_result_report(CareerRunner& runner, const RaceTarget& race, const DynValue& reply,
                            RaceOrigin origin);

// Notes that the game had a step, such as "race_end", behind it already.
void race_step_reconciled(CareerRunner& runner, std::string_view step, i64 turn);

// Ends the race and answers the rank: `fallback_rank` when the game had ended it already.
DynValue race_result_read(CareerRunner& runner, const RaceTarget& race, i64 fallback_rank);

// Leaves the race and answers the state after it: `fallback` when the game had left it already.
DynValue race_out_reconcile(CareerRunner& runner, const RaceTarget& race, DynValue fallback);

}  // namespace velmor::career
