// The career start request of an Independent Training session from what the user picked on the
// account's Training tab: a trainee, a five-card deck, parents (one may be borrowed) and a friend
// card. Nothing when the selection is not complete enough to start from.
#pragma once

#include <optional>

#include "core/value/dyn_value.h"

namespace velmor::career {

std::optional<DynValue> it_start_prepare(const DynValue& selection);

}  // namespace velmor::career
