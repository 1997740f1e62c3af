// The Pool loop's own step for the parents of its next career, and what the loop's record keeps
// of it. Part of the parents choice of a Looping start.
#pragma once

#include <optional>

#include "career/looping/looping_parents.h"
#include "roster/looping/succession_settings.h"

namespace velmor::career {

struct PoolParents {
  std::optional<DynValue> pause;  // the start answers it in its place
  bool latest_done = false;       // the latest-veterans rule has had its say
};

PoolParents pool_parents(StartContext& context, RunCareerRequest& request,
                         const roster::SuccessionSettings& settings, roster::LoopingState& state,
                         const LoopVeterans& veterans);

// {"success": false, "detail": "Looping paused: ...", "needs_attention": true}
DynValue looping_pause_record(std::string_view reason);
// Writes an own pair, or an own parent with a borrowed one, into the request and the record.
void loop_pair_apply(StartContext& context, RunCareerRequest& request, roster::LoopingState& state,
                     const roster::PickParents& parents);

}  // namespace velmor::career
