/*
 * Turns the outcome of one queue run into a new account state, and lists or drops queued actions.
 * The functions work on their own copy or a const reference and hand back a result, so storing it
 * is left to the caller. The write-back filters the queue by id, appends to the log, and touches
 * the profile members only when the outcome carries a change for them.
 */
#include "activities/social/queue/social_records.h"

#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

DynValue entry_id(const DynValue& entry) { return entry.is_object() ? entry["id"] : DynValue(); }

// Done ids are tested first, so an id in both lists leaves the queue. The retry mark goes on the
// copy in `kept`, and the order is preserved.
DynArray queue_written(const DynValue& queue, const SocialRunOutcome& outcome) {
  DynArray kept;
  for (const DynValue& entry : queue.items()) {
    const DynValue id = entry_id(entry);
    if (action_id_listed(outcome.done_ids, id)) continue;
    kept.push_back(entry);
    if (entry.is_object() && action_id_listed(outcome.kept_ids, id))
      kept.back().set("busy_retry", 1);
  }
  return kept;
}

DynArray log_written(const DynValue& log, const DynArray& results) {
  DynArray written = log.is_array() ? log.items() : DynArray{};
  written.insert(written.end(), results.begin(), results.end());
  // With 58 stored results and 5 new ones, 63 exceeds 60 and the first 3, the oldest, go.
  if (written.size() > kSocialLogKept) {
    written.erase(written.begin(), written.end() - static_cast<std::ptrdiff_t>(kSocialLogKept));
  }
  return written;
}

}  // namespace

DynArray social_queue_entries(const DynValue& state) {
  DynArray entries;
  for (const DynValue& entry : state["social_queue"].items()) {
    if (entry.is_object()) entries.push_back(entry);
  }
  return entries;
}

DynValue social_state_write(DynValue state, const SocialRunOutcome& outcome) {
  state.ensure_object();
  state.set("social_queue", queue_written(state["social_queue"], outcome));
  state.set("social_log", log_written(state["social_log"], outcome.results));
  if (!outcome.profile_changes.empty()) {
    // Starting from the stored profile keeps the keys that the run did not change.
    DynValue profile = state["profile"].is_object() ? state["profile"] : DynValue(DynObject{});
    for (const auto& [key, value] : outcome.profile_changes) profile.set(key, value);
    state.set("profile", std::move(profile));
  }
  if (outcome.profile_partner) state.set("profile_partner", *outcome.profile_partner);
  return state;
}

std::pair<DynValue, size_t> social_queue_remove_id(DynValue state, std::string_view id) {
  const DynArray entries = social_queue_entries(state);
  DynArray kept;
  // An empty id skips the loop, so `kept` stays empty and every object entry counts as removed.
  if (!id.empty()) {
    const DynValue wanted = std::string(id);
    for (const DynValue& entry : entries) {
      if (!json_value_eq(entry["id"], wanted)) kept.push_back(entry);
    }
  }
  const size_t removed = entries.size() - kept.size();
  state.ensure_object();
  state.set("social_queue", std::move(kept));
  return {std::move(state), removed};
}

}  // namespace velmor::activities
