// The setup of the career that is being played, and where it differs from what the dashboard has
// selected for the next one.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::accounts {
struct HomeCache;
}

namespace velmor::control {

// The setup is that of `start_record` (see career::StartNote), unless the account's own career is
// another trainee's. Null when neither names a trainee. Never fails. `learned_engine` describes the
// engine that plays a Grand Live or Grand Masters career (null when none has said).
DynValue ui2_setup_section(const DynValue& run_status, const DynValue& start_record,
                           const accounts::HomeCache& cache, const DynValue& card_names,
                           const DynValue& learned_engine);

}  // namespace velmor::control
