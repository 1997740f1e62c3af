// One dailies run for the account the game client is signed in as: claim the rewards, run the
// chores that are switched on, then report, notify and stamp the account's day.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "activities/dailies/chore_context.h"
#include "activities/dailies/claims/claim_flow.h"
#include "activities/dailies/dailies_env.h"
#include "activities/dailies/master_lookups.h"
#include "activities/dailies/run_request.h"
#include "core/settings/settings_store.h"

namespace velmor::activities {

struct DailiesRunnerServices {
  Clock& clock;
  SettingsStore& settings;
  ItemNameCache& item_names;
  // The game as the run's chores reach it, paced as dailies.
  std::function<std::shared_ptr<game::GameApi>()> game;
  std::function<std::optional<std::filesystem::path>()> master_mdb_path;
  AccountSink accounts;
  std::shared_ptr<services::Notifier> notifier;
  std::function<DailiesPause()> pause;
  // The middle of the run; unplugged, every chore says that it is not available.
  ChoresRun chores_run;
  // The trainee upgrades that the account has queued; may be empty.
  std::function<void(const ClaimLog& log)> queued_upgrades;
  // The account's queued club and friend actions; may be empty.
  std::function<void(DailiesRunContext& run)> social_queue;
};

// The caller has claimed the run with dailies_run_begin; this releases it at the end, whatever
// happens. Never throws.
void run_dailies(const DailiesRunnerServices& services, DailiesEnv& env,
                 const DailiesRunRequest& request, bool run_social);

}  // namespace velmor::activities
