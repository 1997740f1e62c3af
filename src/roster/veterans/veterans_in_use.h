// The veterans that a saved choice still refers to.
#pragma once

#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {

// The own veterans of `selection` and of the settings' "selection", the parents of the last run,
// the `extra` ids and the trainee of the last dailies. When it throws, nothing may be deleted.
VeteranIds protected_veteran_ids(const DynValue& selection, const DynValue& settings,
                                 const DynValue& extra);

// The two parents and the backup parent that a stored run request names.
VeteranIds run_request_parent_ids(const DynValue& request);

}  // namespace velmor::roster
