// How far an interrupted run came: a career collected by hand counts toward the run that the
// program was making on the account when it stopped.
#pragma once

#include "activities/independent_training/runner/it_runner.h"

namespace velmor::activities {

// (target, done) of the account's unfinished run, or nothing.
std::optional<std::pair<i64, i64>> it_run_progress_load(const ItRecordStore& store,
                                                        const std::string& viewer_id);
void it_hand_collect_count(ItRunner& runner, i64 viewer_id);

}  // namespace velmor::activities
