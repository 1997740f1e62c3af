// Whether the parents of a request can start a career, and what to put in their place when not.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "career/start/run_request.h"
#include "roster/parents/rejected_pairs.h"

namespace velmor::career {

struct StartContext;

// "<name> (#<id>)" out of the "parents" of the home data, or "#<id>".
std::string parent_display_name(const DynValue& home_data, i64 id);

// The account's trained characters; none when they cannot be read.
DynArray trained_chara_list_read(StartContext& context);
// Whether the record is what the game keeps of a borrowed parent during a career.
bool is_temporary_copy(const DynValue& trained_chara);

// Both throw StartRefusal. The second also sets the start note's veteran marker.
void one_parent_check(const RunCareerRequest& request);
void parents_owned_check(StartContext& context, const DynArray& veterans,
                         const RunCareerRequest& request);

// Another pair of the account's own veterans; nothing without an automatic parent pick.
std::optional<std::pair<i64, i64>> parent_pair_replace(StartContext& context,
                                                       const RunCareerRequest& request,
                                                       std::vector<roster::UnorderedPair> refused);

// Gives up the borrowed parent for the backup parent; answers whether that makes two own parents.
bool backup_parent_swap(RunCareerRequest& request);
// Gives it up for whatever own parents can be found; false when there are none, or no borrow.
bool own_parent_fallback(StartContext& context, RunCareerRequest& request);

// Warns of a pair that the game has refused before, or swaps it when the preset allows that.
void rejected_parents_guard(StartContext& context, RunCareerRequest& request,
                            const DynValue& preset);

}  // namespace velmor::career
