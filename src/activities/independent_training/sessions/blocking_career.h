// Deleting a career that is mid-run on the account and so blocks Independent Training: only when
// the account's setting allows it, never blind, and judged by the account's state afterwards.
#pragma once

#include <optional>

#include "activities/independent_training/sessions/session_log.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

class ItSessionApi;

// The session step's deletion, with "When a career is blocking training" on: true when the
// account holds no career afterwards.
bool it_blocking_career_delete(const ItSessionLog& log, ItSessionApi& api, i64 turn,
                               const DynValue& career);

// The start's auto-discard of the unfinished career in `blocking_career` (turns 1 to 77 only);
// clears it and answers true once the account no longer shows it.
bool it_blocking_career_discard(const ItSessionLog& log, ItSessionApi& api,
                                std::optional<DynValue>& blocking_career);

}  // namespace velmor::activities
