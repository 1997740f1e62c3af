/*
 * Gives every social run the same settings source, catalog, feed and random generator, and lets
 * one run go at a time. The two public ways in take the lock and meet in run_held, which sets up
 * the environment and clock and calls the queue.
 */
#include "control/social/social_visits.h"

#include <fmt/core.h>

#include "accounts/state/account_state_file.h"
#include "accounts/store/game_account_store.h"

namespace velmor::control {

// The random generator is seeded with the time in milliseconds: 1,000.5 seconds give 1,000,500.
SocialVisits::SocialVisits(SocialVisitsDeps deps, activities::GameCatalog catalog)
    : deps_(deps),
      catalog_(std::move(catalog)),
      random_(static_cast<u64>(deps.clock.now() * 1000.0)) {}

// The settings are read anew at each call, so a change counts from the next one. The feed is
// handed out by address from a const method, which is why it is mutable.
activities::SocialVisitServices SocialVisits::services(Clock& clock) const {
  return {.states = deps_.states,
          .accounts = deps_.accounts,
          .live_settings = *deps_.settings.snapshot(),
          .catalog = catalog_,
          .clock = clock,
          .pacing = {},
          .feed = &feed_};
}

activities::AccountVisitPlan SocialVisits::plan_of(std::string_view slug) const {
  return activities::account_visit_plan(deps_.accounts, slug, *deps_.settings.snapshot());
}

bool SocialVisits::due(std::string_view slug, const activities::AccountVisitPlan& plan) const {
  return activities::social_visit_due(services(deps_.clock), slug, plan);
}

activities::SocialRunResult SocialVisits::run(game::AccountApi& api, const DynValue& home,
                                              std::string_view slug,
                                              std::optional<activities::AccountVisitPlan> plan,
                                              const SocialLog& log,
                                              const std::function<bool()>& stop_requested) {
  const std::lock_guard running(running_);
  return run_held(api, home, slug, std::move(plan), log, stop_requested);
}

std::optional<activities::SocialRunResult> SocialVisits::run_when_due(
    game::AccountApi& api, std::string_view slug, const SocialLog& log,
    const std::function<bool()>& stop_requested) {
  // Held before the plan and the due check, so a caller that waited judges by what the earlier run
  // left behind. It must go on to run_held and not run, which would lock the same mutex again.
  const std::lock_guard running(running_);
  const activities::AccountVisitPlan plan = plan_of(slug);
  if (!due(slug, plan)) return std::nullopt;
  return run_held(api, api.load(), slug, plan, log, stop_requested);
}

activities::SocialRunResult SocialVisits::run_held(game::AccountApi& api, const DynValue& home,
                                                   std::string_view slug,
                                                   std::optional<activities::AccountVisitPlan> plan,
                                                   const SocialLog& log,
                                                   const std::function<bool()>& stop_requested) {
  const activities::SocialVisitEnv env{
      .log =
          [&log](std::string_view level, std::string_view line) {
            // The two callbacks take their arguments in opposite order, and as both are string
            // views a mix-up would compile. An empty log drops the line.
            if (log) log(line, level);
          },
      .stop_requested = stop_requested ? stop_requested : [] { return false; },
      .random = &random_};
  UnpacedClock unpaced(deps_.clock);
  // Asked once per run, so switching the pauses mid-run counts from the next. The unpaced clock is
  // a local that lives until the queue returns.
  Clock& clock = deps_.unpaced() ? unpaced : deps_.clock;
  return activities::social_queue_run(services(clock), api, home, slug, std::move(plan), env);
}

std::optional<std::string> social_counts_line(const activities::SocialRunResult& result) {
  // Null for any result other than counts, so a queue that did not run gives no line instead of
  // zeros.
  const auto* counts = std::get_if<activities::SocialRunCounts>(&result);
  if (!counts) return std::nullopt;
  return fmt::format("{} account action(s) ran, {} refused", counts->ok, counts->failed);
}

}  // namespace velmor::control
