// Which veterans may go when the box needs room. Nothing here deletes.
#pragma once

#include "core/log/line_sink.h"
#include "roster/veterans/keep_rules.h"

namespace velmor::roster {

// The veterans that are neither kept, nor among the best, nor without a rank: weakest first.
std::vector<i64> cull_order(const DynArray& veterans, const VeteranFlags& kept);

struct CullPick {
  std::vector<i64> ids;
  size_t protected_count = 0;
  size_t total = 0;
};

// The first `limit` of them by the strict rule; with `allow`, only those that it names.
CullPick veteran_cull_pick(const DynArray& veterans, i64 limit, const VeteranIds& selected,
                           const VeteranIds* allow = nullptr);

struct CleanupRequest {
  i64 want = 0;
  VeteranIds next_career_ids;
  VeteranIds new_trainee_ids;  // Trained this session; they go before older veterans.
  bool allow_relaxed = false;  // Whether the relaxed rule may be tried when nothing else can go.
};

// At most `want` ids, weakest first. Says so in the log when it had to reach further.
std::vector<i64> veteran_cleanup_plan(const DynArray& veterans, const CleanupRequest& request,
                                      const LineSink& log);

}  // namespace velmor::roster
