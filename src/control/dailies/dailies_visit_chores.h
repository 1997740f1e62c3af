// What an account visit does beyond refreshing the account: the reward claim, the social queue and
// the batches under the dailies' lock, and a "Run event now" that waits for the account.
#pragma once

#include "control/accounts/account_job.h"
#include "control/dailies/dailies_control.h"
#include "control/social/social_visits.h"

namespace velmor::control {

class DailiesVisitChores final : public VisitChores {
 public:
  DailiesVisitChores(DailiesControl& dailies, SocialVisits& social)
      : dailies_(dailies), social_(social) {}

  DynValue claims_run(game::GameClient& client, std::string_view slug, bool collect,
                      const ChoreProgress& progress) override;
  void social_and_batches_run(game::GameClient& client, std::string_view slug,
                              const DynValue& home_reply, const ChoreProgress& progress,
                              const std::function<void()>& batches) override;
  void queued_work_run(game::GameClient& client, std::string_view slug,
                       const ChoreProgress& progress) override;

 private:
  DailiesControl& dailies_;
  SocialVisits& social_;
};

}  // namespace velmor::control
