// What an account visit does beyond refreshing the account: the reward claim, and a "Run event now"
// that waits for the account.
#pragma once

#include "control/accounts/account_job.h"
#include "control/dailies/dailies_control.h"

namespace velmor::control {

class DailiesVisitChores final : public VisitChores {
 public:
  explicit DailiesVisitChores(DailiesControl& dailies) : dailies_(dailies) {}

  DynValue claims_run(game::GameClient& client, std::string_view slug, bool collect,
                      const ChoreProgress& progress) override;
  void queued_work_run(game::GameClient& client, std::string_view slug,
                       const ChoreProgress& progress) override;

 private:
  DailiesControl& dailies_;
};

}  // namespace velmor::control
