// The trainee upgrades that wait in an account's state file for its next visit.
#pragma once

#include "accounts/state/account_state_file.h"
#include "roster/upgrades/upgrade_steps.h"

namespace velmor::roster {

// Members of the state.
inline constexpr std::string_view kPotentialBatch = "potential_batch";
inline constexpr std::string_view kStarUpBatch = "star_up_batch";

// One account's batches. Unless said otherwise, a change throws when the state cannot be written.
class UpgradeQueue {
 public:
  UpgradeQueue(accounts::AccountStateFile& states, std::string slug)
      : states_(states), slug_(std::move(slug)) {}

  // These replace a batch that is queued already.
  void potential_batch_queue(const std::vector<PotentialStep>& steps, double queued_at);
  void star_up_batch_queue(const std::vector<StarUpStep>& steps, double queued_at);
  // The new steps of a trainee replace her queued ones. Answers all that are queued then.
  std::vector<StarUpStep> star_up_batch_merge(const std::vector<StarUpStep>& steps,
                                              double queued_at);

  // Answers how many of the batches were queued.
  size_t upgrade_batch_remove(const std::vector<std::string_view>& batches);
  // Takes a batch out and answers it, so that no two runs send it. Null when there is none or it
  // cannot be removed; this never throws.
  DynValue upgrade_batch_take(std::string_view batch);

  bool upgrade_batch_pending() const;

 private:
  accounts::AccountStateFile& states_;
  std::string slug_;
};

// {"queued_at", "steps"} for the dashboard; null when the state holds no such batch.
DynValue upgrade_batch_view(const DynValue& state, std::string_view batch);

}  // namespace velmor::roster
