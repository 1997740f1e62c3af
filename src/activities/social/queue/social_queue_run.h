// Carries out an account's social upkeep on a visit: the trainer-profile changes of its queue,
// then every other queued action and the daily club and team upkeep through the action runner,
// and at the end the club and follow read that stores the visit. The account visit, the dailies and
// the club/team step between careers call it on their own thread while the account is signed in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "activities/social/queue/social_visit_context.h"

namespace velmor::accounts {
class GameAccountStore;
}

namespace velmor::activities {

// The program's shared services that a caller lends one run; all borrowed.
struct SocialVisitServices {
  accounts::AccountStateFile& states;
  const accounts::GameAccountStore& accounts;
  DynValue live_settings;  // The running profile's settings as the caller last read them.
  const GameCatalog& catalog;
  Clock& clock;
  SocialPacing pacing;
  RecentFeed* feed = nullptr;
};

// What a visit did: its actions and upkeep steps, and of those how many succeeded and failed.
struct SocialRunCounts {
  size_t ran = 0;
  size_t ok = 0;
  size_t failed = 0;

  bool operator==(const SocialRunCounts&) const = default;
};
// {"ran", "ok", "failed"}
DynValue social_run_counts_json(const SocialRunCounts& counts);

// Nothing was due: no game call was made and nothing written.
struct NothingDue {};
using SocialRunResult = std::variant<NothingDue, SocialRunCounts>;

// Whether the queue holds anything or a daily upkeep step is due; no game call. A malformed
// state throws.
bool social_visit_due(const SocialVisitServices& services, std::string_view slug,
                      const AccountVisitPlan& plan);

// `home` is the visit's load reply. Without a plan the runner reads it from the saved settings. A
// failure throws, after whatever the run already stored.
SocialRunResult social_queue_run(const SocialVisitServices& services, game::AccountApi& api,
                                 const DynValue& home, std::string_view slug,
                                 std::optional<AccountVisitPlan> plan, const SocialVisitEnv& env);

}  // namespace velmor::activities
