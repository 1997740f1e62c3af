// Sending deletions to the game, and finding out which of them happened. This checks no keep rule:
// callers go through veteran_deletion.h or auto_clean.h.
#pragma once

#include <functional>
#include <span>

#include "game/api/game_api.h"

namespace velmor::roster {

// The most veterans that one request may name.
inline constexpr size_t kDeleteChunkSize = 50;

struct DeleteFailure {
  i64 id = 0;
  std::string error;
};

// Every id ends in exactly one list.
struct DeleteBatchOutcome {
  std::vector<i64> deleted;
  std::vector<DeleteFailure> refused;
  // No answer came, and the veteran is still listed or the list could not be read again.
  std::vector<DeleteFailure> unanswered;
  bool recheck_failed = false;
};

// After a refused chunk the list is read once more: the veterans that are gone count as deleted,
// and the rest are sent again one id at a time. An unanswered chunk is never sent again. When any
// id is left refused or unanswered, the list is read once more at the end, and the veterans that
// are gone count as deleted.
DeleteBatchOutcome veteran_delete_batches(game::GameApi& api, const std::vector<i64>& ids);

// The game can apply a deletion of several veterans and still answer it with a refusal. Sent
// again, each of those would be refused as unknown and reported as kept, so the account's list is
// read once (`list_reply` answers the list request): the ids it no longer holds join `deleted`, in
// their order, and only those it still holds go to `send_alone`. When the list cannot be read,
// every id goes to `send_alone`.
void refused_deletion_settle(std::span<const i64> ids, const std::function<DynValue()>& list_reply,
                             std::vector<i64>& deleted, const std::function<void(i64)>& send_alone);

// A refusal can follow a delete that landed: the client sends a request again after signing in or
// catching up with the game, and the game refuses the second, since the veterans are gone. So what
// the list no longer holds was deleted, whatever the answer said. The list is read once
// (`list_reply` answers the list request); the answer is the ids of `doubted` that it no longer
// holds, in their order, or nothing when it cannot be read.
std::optional<std::vector<i64>> deletions_landed(std::span<const i64> doubted,
                                                 const std::function<DynValue()>& list_reply);

}  // namespace velmor::roster
