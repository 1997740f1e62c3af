// The dailies of the practice account, run with the real client over the sealed protocol on the
// shared ManualClock.
#pragma once

#include "activities/dailies/dailies_runner.h"
#include "career/support/practice_account.h"

namespace velmor::activities {

struct PracticeDailies : career::PracticeAccount {
  DailiesRunnerServices services();
  // Claims the run, as a dashboard start would, and runs it on this thread.
  void run(const DailiesRunRequest& request = {.daily_shop = true});
  // Moves the shared clock to that Unix time.
  void clock_to(double unix_time) { clock.advance(unix_time - clock.now()); }
  DynValue state() { return accounts.states.account_state_read(slug()); }
  std::string slug() { return accounts.store.account_slug_for_viewer(account().viewer_id); }
  size_t deeds(practice::Deed deed) { return ledger().count(deed); }
  std::vector<std::string> log_lines();

  ItemNameCache item_names{[] { return std::nullopt; }};
  DailiesEnv env;
  std::shared_ptr<services::Notifier> notifier;
};

}  // namespace velmor::activities
