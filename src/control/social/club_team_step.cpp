/*
 * Runs an account's queued upgrades and then, if enough time has passed, its social queue. The
 * upgrades go first and have no time limit between them; the social part goes through steps, where
 * start_claim keeps the gap per account. One step runs at a time.
 */
#include "control/social/club_team_step.h"

#include <fmt/core.h>

#include "accounts/store/game_account_store.h"
#include "activities/social/common/social_errors.h"
#include "core/time/clock.h"
#include "game/client/live_api.h"
#include "roster/upgrades/upgrade_runs.h"

namespace velmor::control {

// The table stays locked from the look-up to the new entry, so two callers cannot both claim. With
// a last start at 8,000, a try at 10,000 is refused and one at 10,700 passes. The start is counted
// even if the run then fails.
bool ClubTeamStep::start_claim(const std::string& slug, const std::function<bool()>& busy) {
  auto table = last_started_.lock();
  const double now = social_.clock().now();
  const auto last = table->find(slug);
  const double started = last == table->end() ? 0.0 : last->second;
  if (now - started < kClubTeamStepGap || (busy && busy())) return false;
  (*table)[slug] = now;
  return true;
}

void ClubTeamStep::steps(std::string_view label, const std::function<bool()>& stop_requested,
                         const std::function<bool()>& busy, const SocialLog& log) {
  game::LiveAccountApi api(client_, game::PacingArea::Social);
  const std::string slug = social_.accounts().account_slug_for_viewer(api.viewer_id());
  if (slug.empty()) return;
  const activities::AccountVisitPlan plan = social_.plan_of(slug);
  // The order matters: an account with nothing due does not use up its claim, and the home is
  // loaded only after both checks.
  if (!social_.due(slug, plan) || !start_claim(slug, busy)) return;
  const DynValue home = api.load();
  const activities::SocialRunResult result =
      social_.run(api, home, slug, plan, log, stop_requested);
  if (const auto* counts = std::get_if<activities::SocialRunCounts>(&result)) {
    log(fmt::format("Club/team step after {}: {} account action(s) ran, {} refused.", label,
                    counts->ran, counts->failed),
        "info");
  }
}

void ClubTeamStep::club_team_step_between_careers(std::string_view label,
                                                  const std::function<bool()>& stop_requested,
                                                  const std::function<bool()>& busy,
                                                  const SocialLog& log) {
  if (!client_.session_is_signed_in()) return;
  {
    game::LiveAccountApi api(client_, game::PacingArea::Social);
    // Holds back the upgrades only. The social part asks busy again in start_claim and hands
    // stop_requested on to the run.
    const bool held = (stop_requested && stop_requested()) || (busy && busy());
    if (!held) {
      const std::string slug = social_.accounts().account_slug_for_viewer(api.viewer_id());
      roster::queued_upgrades_run(social_.states(), slug, api, social_.clock().now(), label,
                                  [&log](std::string_view line) { log(line, "info"); });
    }
  }
  // A caller that waited here reads the time and the table afterwards, so for the same account it
  // finds the start just made and turns back.
  const std::lock_guard step(step_);
  try {
    steps(label, stop_requested, busy, log);
  } catch (const Error& error) {
    log(fmt::format("Club/team step after {} skipped: {}", label,
                    activities::py_err_message(error)),
        "warning");
  }
}

}  // namespace velmor::control
