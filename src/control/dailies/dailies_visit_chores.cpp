/*
 * Joins the visit of one account to the dailies and the social queue. The claim and social steps
 * wrap the visit's client in a live API of their own, while queued work leaves that client alone
 * and starts a run through `dailies_`. What happens is told through `progress`, which may be empty
 * and is therefore tested before each call.
 */
#include "control/dailies/dailies_visit_chores.h"

#include <fmt/core.h>

#include "activities/dailies/story_event_state.h"
#include "activities/social/common/social_errors.h"
#include "core/time/date_time.h"
#include "game/client/live_api.h"

namespace velmor::control {

DynValue DailiesVisitChores::claims_run(game::GameClient& client, std::string_view slug,
                                        bool collect, const ChoreProgress& progress) {
  game::LiveAccountApi api(client);
  activities::GameClaimApi claims(api);
  const activities::ClaimHooks hooks = dailies_.claim_hooks();
  // A visit that collects claims whatever was claimed today; the daily visit only once a day.
  const activities::ClaimRequest request{.source = collect ? "claim_all" : "visit",
                                         .slug = std::string(slug),
                                         .viewer_id = api.viewer_id(),
                                         .notify = false,
                                         .refresh_home = true};
  // The claim's levels are folded into one flag: "warning" gives true, any other level false.
  const std::optional<DynValue> result = activities::claim_rewards_if_due(
      claims, hooks, request, collect, [&](std::string_view line, std::string_view level) {
        if (progress) progress(line, level == "warning");
      });
  // When no claim was due, the caller gets a default `DynValue`, not an error.
  return result.value_or(DynValue());
}

void DailiesVisitChores::social_and_batches_run(game::GameClient& client, std::string_view slug,
                                                const DynValue& home_reply,
                                                const ChoreProgress& progress,
                                                const std::function<void()>& batches) {
  // Held until the function returns, so the social step and the batches form one stretch that
  // other holders of this lock cannot enter.
  const std::lock_guard chores(dailies_.env().lock);
  const auto line = [&](std::string_view text, bool warning) {
    if (progress) progress(text, warning);
  };
  try {
    game::LiveAccountApi api(client, game::PacingArea::Social);
    const activities::SocialRunResult result = social_.run(
        api, home_reply, slug, std::nullopt,
        [&](std::string_view text, std::string_view level) { line(text, level == "warning"); }, {});
    if (const auto counts = social_counts_line(result)) line(*counts, false);
  } catch (const Error& error) {
    line(fmt::format("the club/friends step failed: {}", activities::py_err_message(error)), true);
  }
  // Outside the try, so a social step that failed with an `Error` does not cancel the batches, and
  // an error from a batch reaches the caller instead of being told as a social failure.
  batches();
}

void DailiesVisitChores::queued_work_run(game::GameClient&, std::string_view slug,
                                         const ChoreProgress& progress) {
  const activities::DailiesRunnerServices& services = dailies_.services();
  const std::string account(slug);
  if (!services.accounts.state_read) return;
  // Only an object counts as a waiting request. It is not removed here, so when the dailies are
  // busy it stays in the account's state.
  if (!services.accounts.state_read(account)["event_run_request"].is_object()) return;
  // The run takes place on this thread, so the visit goes on only after it has ended.
  if (!dailies_.dailies_run_here(activities::visit_event_request())) {
    if (progress) progress("Run event now waits: the dailies are running.", false);
  }
}

}  // namespace velmor::control
