// Named copies of the weekly grid, in schedule_templates.json one folder above the schedule's.
#pragma once

#include "activities/schedule/schedule_store.h"
#include "core/value/dyn_value.h"

namespace velmor::schedule {

// The "templates" object. Strict: damage throws "<file> is corrupt - left untouched" and its
// like, and a file of the wrong shape is moved aside first. The caller holds schedule_lock.
DynValue schedule_templates_load(ScheduleStore& store, bool strict);
// Lenient, under schedule_lock; never fails.
DynValue schedule_templates_load_locked(ScheduleStore& store);
// The caller holds schedule_lock; throws the write's failure, the file staying as it was.
void schedule_templates_save(ScheduleStore& store, const DynValue& templates);
// The grid in the normal form of the configuration, or null.
DynValue schedule_days_normalise(const DynValue& days);

}  // namespace velmor::schedule
