/*
 * Deletes veterans in chunks and works out what really happened to each id. veteran_delete_chunk
 * sorts a failure into three cases: a lost answer leaves the chunk in doubt, a refused single id
 * is recorded, and a larger refused chunk is settled against the account's list and retried id by
 * id. Once the chunks are through, deletion_recheck reads the list again and moves the doubted ids
 * that are gone to the deleted ones. The chunks share one outcome, which each step adds to.
 */
#include "roster/veterans/delete_batches.h"

#include <algorithm>
#include <span>
#include <utility>

#include "game/api/game_error.h"
#include "roster/veterans/veteran_box.h"

namespace velmor::roster {
namespace {

// Why no usable answer came back; nothing when the request is known not to have gone through.
std::optional<std::string> missing_answer_text(const Error& error) {
  // Only a transport rejection without the "API error " prefix leaves it open whether the game
  // acted. The other errors count as refusals, which may be sent again.
  const auto* failure = dynamic_cast<const game::GameApiError*>(&error);
  if (!failure || failure->type() != game::GameApiError::Type::TransportRejected ||
      error.message().starts_with("API error ")) {
    return std::nullopt;
  }
  // The order matters: without a code there was no HTTP answer to describe, and the last line
  // reads the code. A code of 502 with a message starting "HTTP " gives "HTTP 502".
  if (!failure->code()) return "a network error";
  if (!error.message().starts_with("HTTP ")) return "an unreadable answer";
  return fmt::format("HTTP {}", *failure->code());
}

void veteran_delete_chunk(game::GameApi& api, std::span<const i64> ids,
                          DeleteBatchOutcome& outcome) {
  try {
    api.veteran_delete({ids.begin(), ids.end()});
    outcome.deleted.insert(outcome.deleted.end(), ids.begin(), ids.end());
  } catch (const Error& error) {
    if (const auto why = missing_answer_text(error)) {
      // One lost answer puts the whole chunk in doubt, so each of its ids gets an entry with the
      // same text.
      for (const i64 id : ids) outcome.unanswered.push_back({id, *why});
    } else if (ids.size() == 1) {
      // A single id is not split further, which ends the recursion started by the lambda below.
      outcome.refused.push_back({ids.front(), error.message()});
    } else {
      refused_deletion_settle(
          ids, [&] { return api.trained_chara_list(); }, outcome.deleted,
          [&](i64 id) {
            veteran_delete_chunk(api, {&id, 1}, outcome);
          });
    }
  }
}

// The unanswered and refused ids that the list no longer holds count as deleted.
void deletion_recheck(game::GameApi& api, DeleteBatchOutcome& outcome) {
  std::vector<i64> doubted;
  for (const auto* doubts : {&outcome.unanswered, &outcome.refused}) {
    for (const DeleteFailure& doubt : *doubts) doubted.push_back(doubt.id);
  }
  const auto landed = deletions_landed(doubted, [&] { return api.trained_chara_list(); });
  outcome.recheck_failed = !landed;
  // No list is not the same as an empty one: here the doubts stay as they are, while an empty list
  // means that every doubted veteran is still in the box.
  if (!landed) return;
  for (auto* doubts : {&outcome.unanswered, &outcome.refused}) {
    // The old entries are moved out first, because the loop refills the same vector with those
    // that stay in doubt.
    for (DeleteFailure& doubt : std::exchange(*doubts, {})) {
      if (std::ranges::find(*landed, doubt.id) != landed->end()) {
        // Ids confirmed late join at the end, so the order of `deleted` need not be that of the
        // request.
        outcome.deleted.push_back(doubt.id);
      } else {
        doubts->push_back(std::move(doubt));
      }
    }
  }
}

}  // namespace

void refused_deletion_settle(std::span<const i64> ids, const std::function<DynValue()>& list_reply,
                             std::vector<i64>& deleted,
                             const std::function<void(i64)>& send_alone) {
  const auto box = attempt([&] { return trained_chara_array_read(list_reply()); });
  for (const i64 id : ids) {
    // An id counts as gone only on the word of a list that was read.
    if (box && !box->holds(id)) {
      deleted.push_back(id);
    } else {
      send_alone(id);
    }
  }
}

std::optional<std::vector<i64>> deletions_landed(std::span<const i64> doubted,
                                                 const std::function<DynValue()>& list_reply) {
  const auto box = attempt([&] { return trained_chara_array_read(list_reply()); });
  if (!box) return std::nullopt;
  std::vector<i64> landed;
  for (const i64 id : doubted) {
    if (!box->holds(id)) landed.push_back(id);
  }
  return landed;
}

DeleteBatchOutcome veteran_delete_batches(game::GameApi& api, const std::vector<i64>& ids) {
  DeleteBatchOutcome outcome;
  // 120 ids go out as 50, 50 and 20; with no ids, nothing is sent.
  for (size_t first = 0; first < ids.size(); first += kDeleteChunkSize) {
    const size_t count = std::min(kDeleteChunkSize, ids.size() - first);
    veteran_delete_chunk(api, std::span(ids).subspan(first, count), outcome);
  }
  if (!outcome.unanswered.empty() || !outcome.refused.empty()) deletion_recheck(api, outcome);
  return outcome;
}

}  // namespace velmor::roster
