// What Looping asks of the clean-up of a full veteran box: which of the veterans it bred may go
// (only once the user armed the freeing from a dry run), and which the Pool loop still needs.
#pragma once

#include <optional>

#include "roster/veterans/auto_clean.h"

namespace velmor::career {

struct StartContext;

// Nothing unless freeing is on and armed for a mode that breeds its own parents.
std::optional<roster::BoxFullChooser> loop_box_full_chooser(const StartContext& context);
// Empty unless the loop runs in cast mode.
std::function<roster::VeteranIds(const DynArray&, const roster::VeteranIds&)> loop_cast_keeper(
    const StartContext& context);

}  // namespace velmor::career
