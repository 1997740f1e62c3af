/*
 * Keeps the queued upgrades of one account as two members of its state file, each an object with a
 * queue time and a list of steps. Every change goes through a single state update, in which the
 * old content is read and the new content set. A run takes a batch out before it uses it, while
 * the dashboard view only copies.
 */
#include "roster/upgrades/upgrade_queue.h"

#include <algorithm>

#include "core/value/value.h"

namespace velmor::roster {
namespace {

DynValue batch_of(DynValue queued_at, DynValue steps) {
  return DynObject{{"queued_at", std::move(queued_at)}, {"steps", std::move(steps)}};
}

}  // namespace

void UpgradeQueue::potential_batch_queue(const std::vector<PotentialStep>& steps,
                                         double queued_at) {
  states_.account_state_update(slug_, [&](DynValue& state) {
    state.set(kPotentialBatch, batch_of(queued_at, potential_steps_json(steps)));
  });
}

void UpgradeQueue::star_up_batch_queue(const std::vector<StarUpStep>& steps, double queued_at) {
  states_.account_state_update(slug_, [&](DynValue& state) {
    state.set(kStarUpBatch, batch_of(queued_at, star_up_steps_json(steps)));
  });
}

std::vector<StarUpStep> UpgradeQueue::star_up_batch_merge(const std::vector<StarUpStep>& steps,
                                                          double queued_at) {
  std::vector<StarUpStep> merged;
  states_.account_state_update(slug_, [&](DynValue& state) {
    merged = star_up_steps_read(state[kStarUpBatch]["steps"]);
    // Steps of trainees who are not in `steps` keep their place ahead of the new ones. With cards
    // 1 and 2 queued, merging a step for 2 and one for 3 leaves 1, 2, 3, with the new step for 2.
    std::erase_if(merged, [&](const StarUpStep& queued) {
      return std::ranges::count(steps, queued.card_id, &StarUpStep::card_id) > 0;
    });
    merged.insert(merged.end(), steps.begin(), steps.end());
    state.set(kStarUpBatch, batch_of(queued_at, star_up_steps_json(merged)));
  });
  return merged;
}

size_t UpgradeQueue::upgrade_batch_remove(const std::vector<std::string_view>& batches) {
  size_t removed = 0;
  states_.account_state_update(slug_, [&](DynValue& state) {
    for (const std::string_view batch : batches) {
      // A name without a batch is not counted, nor is a name that is given a second time.
      if (state.ensure_object().swap_remove(batch)) ++removed;
    }
  });
  return removed;
}

DynValue UpgradeQueue::upgrade_batch_take(std::string_view batch) {
  // Looking first spares the state file a write when nothing is queued.
  if (!states_.account_state_read(slug_).contains(batch)) return {};
  DynValue taken;
  const bool removed = attempt([&] {
    states_.account_state_update(
        slug_, [&](DynValue& state) { taken = state.ensure_object().swap_remove(batch); });
  });
  // `taken` may be filled already when the write fails. The batch is then still in the file, so
  // answering it would let it run now and again later.
  return removed ? taken : DynValue();
}

bool UpgradeQueue::upgrade_batch_pending() const {
  const DynValue state = states_.account_state_read(slug_);
  return state.contains(kPotentialBatch) || state.contains(kStarUpBatch);
}

DynValue upgrade_batch_view(const DynValue& state, std::string_view batch) {
  const DynValue& stored = state[batch];
  if (!stored.is_object()) return {};
  return batch_of(stored["queued_at"], py_dict_get(stored, "steps", DynArray{}));
}

}  // namespace velmor::roster
