// The two parents of a Looping career, chosen just before its start: by the mode's own rule, then
// held to the loop's law that both are the account's own veterans.
#pragma once

#include <optional>

#include "career/start/run_request.h"
#include "roster/succession/pick_records.h"

namespace velmor::career {

struct StartContext;

// The account's veterans as the start read them; `records` is null when they could not be read.
struct LoopVeterans {
  const DynArray* records = nullptr;
  roster::VeteranList list;
};
LoopVeterans loop_veterans_of(const DynArray* records);

// Whether Looping may start with these two own veterans: the game has not refused the pair for
// this trainee, and the start rules allow it.
bool loop_pair_accepted(StartContext& context, const RunCareerRequest& request, i64 first,
                        i64 second);

// Nothing to start with the changed request, or the record that the start answers instead.
std::optional<DynValue> looping_parents(StartContext& context, RunCareerRequest& request,
                                        const LoopVeterans& veterans);

// The two newest own veterans that the game accepts, of two characters other than hers.
void latest_veterans_apply(StartContext& context, RunCareerRequest& request,
                           const LoopVeterans& veterans);
// Leaves out parents that are gone or borrowed, lets the backup step in or the latest-veterans
// rule, and pauses the loop when two own parents still cannot be found.
std::optional<DynValue> own_parents_check(StartContext& context, RunCareerRequest& request,
                                          const LoopVeterans& veterans, bool latest_done);

}  // namespace velmor::career
