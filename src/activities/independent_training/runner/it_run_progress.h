// How far an interrupted run came: a career collected by hand counts toward the run that the
// program was making on the account when it stopped.
#pragma once

#include <functional>

#include "activities/independent_training/runner/it_runner.h"

namespace velmor::activities {

// (target, done) of the account's unfinished run, or nothing.
std::optional<std::pair<i64, i64>> it_run_progress_load(const ItRecordStore& store,
                                                        const std::string& viewer_id);
void it_hand_collect_count(ItRunner& runner, i64 viewer_id);

// Notes in the unfinished run, before the finish request goes out, the run_id of the bank on its
// way.
void it_run_progress_bank_noted(const ItRecordStore& store, const std::string& run_id);
// The bank on its way that the run history holds and the run does not count yet: the program
// stopped between filing it and counting it. Counts it, and answers the run's (target, done) then.
std::optional<std::pair<i64, i64>> it_run_progress_filed_bank_count(
    const ItRecordStore& store, const std::function<bool(const std::string&)>& run_filed,
    double now);

}  // namespace velmor::activities
