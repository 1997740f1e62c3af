// The run history as one table for the dashboard's statistics. Records of every age and kind land
// in the same flat rows, so nothing here fails, whatever a record holds.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::services {

// `position` is the record's place in the history, which tells records without a run_id apart.
DynValue run_record_normalize(const DynValue& record, size_t position);

// {"ok", "count", "it_count", "careers"}, with the newest run first.
DynValue career_statistics(const DynArray& records);

}  // namespace velmor::services
