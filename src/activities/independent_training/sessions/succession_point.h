// Starting at the succession point the game expects. A start names the trainee's succession point;
// when the game refuses the value the payload computed, the start tries likely values first (the
// offsets learned before for these parents and for the account), then walks the values around
// the computed one. An accepted value teaches its offset; an unfinished walk remembers where it
// stopped, so that the next visit resumes there.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "activities/independent_training/sessions/it_game_api.h"
#include "core/error.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

// (viewer_id, first parent, second parent)
using SuccessionKey = std::tuple<i64, i64, i64>;

// What the account learned about its succession points; kept with the account progress record.
// Each table keeps its keys in first-insertion order.
class SuccessionMemory {
 public:
  virtual ~SuccessionMemory() = default;
  virtual std::optional<i64> pair_offset(const SuccessionKey& key) = 0;
  virtual std::optional<i64> account_offset(i64 viewer_id) = 0;
  virtual i64 resume_index(const SuccessionKey& key) = 0;
  // Learns the offset for the parents and for the account, and saves.
  virtual void learn_offset(const SuccessionKey& key, i64 offset) = 0;
  // progress[key] = base + tried, and saves.
  virtual void store_resume(const SuccessionKey& key, i64 base, i64 tried) = 0;
  virtual void clear_resume(const SuccessionKey& key) = 0;
};

// What one try needs of the locked game client.
struct SuccessionSender {
  // The start request at the payload's point; throws the refusal.
  std::function<DynValue(const DynValue& payload, const DynValue& start_info)> send_start;
  // The re-sync after 213; its failure is dropped.
  std::function<void()> resync;
  std::function<void(double seconds)> sleep;
  // Refuses every later request before it is sent; the other puts the client's own veto back.
  std::function<void()> block_requests;
  std::function<void()> unblock_requests;
  // Throws the start error of a search that was asked to stop.
  std::function<void()> interrupted;
};

// The state of one search: one call of the start.
struct SuccessionSearch {
  SuccessionSearch(DynValue payload, DynValue start_info, ItStartRequest& request)
      : payload(std::move(payload)), start_info(std::move(start_info)), request(request) {}

  std::exception_ptr first_error;  // The first refusal of the search.
  DynValue payload;
  DynValue start_info;
  ItStartRequest& request;  // Its budget and counters outlive the search.
  std::set<i64> tried;
  std::function<std::optional<DynValue>()> patch_step;
  i64 computed_point = 0;
  SuccessionKey memory_key;
  unsigned resyncs = 0;
};

struct PointOutcome {
  bool accepted = false;
  DynValue reply;
};

// One try at point p: accepted, skipped, or throws the refusal that ends the search.
PointOutcome it_start_point_search(const SuccessionSender& sender, SuccessionSearch& search,
                                   i64 point);

// The whole correction: the accepted start reply, or throws the start error.
DynValue it_succession_point_fix(const SuccessionSender& sender, SuccessionMemory& memory,
                                 i64 viewer_id, std::optional<i64> pinned_point,
                                 const DynValue& payload, const DynValue& start_info,
                                 ItStartRequest& request, ItSessionApi& locked_api);

// The text of a refusal's code: "205", or "no code".
std::string it_answer_text(const Error& error);

}  // namespace velmor::activities
