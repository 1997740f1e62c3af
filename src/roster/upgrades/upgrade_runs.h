// Carrying out an account's queued upgrades. A batch leaves the state file before its first
// request, so nothing is ever paid twice; what happened is stored as "potential_results" and
// "star_up_results".
#pragma once

#include "accounts/state/account_state_file.h"
#include "core/log/line_sink.h"
#include "game/api/account_api.h"
#include "roster/upgrades/batch_outcome.h"

namespace velmor::roster {

struct UpgradeRun {
  accounts::AccountStateFile& states;
  std::string slug;
  const DynValue& home;  // The account's home reply, just loaded.
  double now = 0;
  game::AccountApi& api;
  LineSink log;
};

// A step that no longer fits the account is skipped, and the first refusal stops the rest. Nothing
// when no batch was queued. They never fail.
std::optional<BatchTally> potential_batch_run(const UpgradeRun& run);
std::optional<BatchTally> star_up_batch_run(const UpgradeRun& run);
// Both, in that order.
BatchOutcome upgrade_batches_run(const UpgradeRun& run);

// Work other than a visit: when batches are queued, says "Queued trainee upgrades: running them
// after <reason>.", loads the Home data and runs them, with their summary lines. Never fails.
void queued_upgrades_run(accounts::AccountStateFile& states, const std::string& slug,
                         game::AccountApi& api, double now, std::string_view reason,
                         const LineSink& log);

}  // namespace velmor::roster
