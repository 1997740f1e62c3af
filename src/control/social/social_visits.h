// The social upkeep of the program's visits as every caller reaches it: an account visit, a dailies
// run and the club/team step between careers each run an account's social queue through here, one
// at a time, with the one recent feed and the game catalog read at start-up.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "activities/social/queue/social_queue_run.h"
#include "core/random/chacha_random.h"
#include "core/settings/settings_store.h"

namespace velmor::accounts {
class AccountStateFile;
class GameAccountStore;
}  // namespace velmor::accounts

namespace velmor::control {

struct SocialVisitsDeps {
  accounts::AccountStateFile& states;
  accounts::GameAccountStore& accounts;
  SettingsStore& settings;
  Clock& clock;
  // Whether the user switched the pauses of social requests off.
  std::function<bool()> unpaced = [] { return false; };
};

// A visit's clock without pauses: the time as it is, and every wait over at once.
class UnpacedClock final : public Clock {
 public:
  explicit UnpacedClock(Clock& clock) : clock_(clock) {}
  double now() const override { return clock_.now(); }
  double monotonic() const override { return clock_.monotonic(); }
  bool wait_until(std::condition_variable&, std::unique_lock<std::mutex>&, double,
                  const std::function<bool()>& done) override {
    return done();
  }

 private:
  Clock& clock_;
};

// "info" or "warning", and the line.
using SocialLog = std::function<void(std::string_view line, std::string_view level)>;

class SocialVisits {
 public:
  SocialVisits(SocialVisitsDeps deps, activities::GameCatalog catalog);

  // The account's visit plan from the live settings.
  activities::AccountVisitPlan plan_of(std::string_view slug) const;
  // Whether anything of the account's social upkeep is due; a malformed state throws.
  bool due(std::string_view slug, const activities::AccountVisitPlan& plan) const;
  // One run of the account's queue, never two at once. A failure throws, after what ran was stored.
  activities::SocialRunResult run(game::AccountApi& api, const DynValue& home,
                                  std::string_view slug,
                                  std::optional<activities::AccountVisitPlan> plan,
                                  const SocialLog& log,
                                  const std::function<bool()>& stop_requested);

  // The same, when anything is due for the account; the home is loaded only then. Nothing when
  // nothing was due.
  std::optional<activities::SocialRunResult> run_when_due(
      game::AccountApi& api, std::string_view slug, const SocialLog& log,
      const std::function<bool()>& stop_requested);

  const activities::GameCatalog& catalog() const { return catalog_; }
  activities::RecentFeed& feed() { return feed_; }
  accounts::AccountStateFile& states() { return deps_.states; }
  accounts::GameAccountStore& accounts() { return deps_.accounts; }
  Clock& clock() { return deps_.clock; }

 private:
  activities::SocialVisitServices services(Clock& clock) const;
  // With `running_` held.
  activities::SocialRunResult run_held(game::AccountApi& api, const DynValue& home,
                                       std::string_view slug,
                                       std::optional<activities::AccountVisitPlan> plan,
                                       const SocialLog& log,
                                       const std::function<bool()>& stop_requested);

  SocialVisitsDeps deps_;
  const activities::GameCatalog catalog_;
  mutable activities::RecentFeed feed_;
  std::mutex running_;  // Held through a run; guards `random_` too.
  ChaChaRandom random_;
};

// "<ok> account action(s) ran, <failed> refused", or nothing when the queue did not run.
std::optional<std::string> social_counts_line(const activities::SocialRunResult& result);

}  // namespace velmor::control
