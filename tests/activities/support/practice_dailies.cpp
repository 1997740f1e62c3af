/*
 * Drives the dailies runner over a practice account. services() binds the runner's callbacks to
 * the account's own clock, settings and stores, run() claims the run and carries it out on the
 * calling thread, and log_lines() then reads the messages from the same env that the run wrote to.
 */
#include "activities/support/practice_dailies.h"

#include "game/client/live_api.h"

namespace velmor::activities {

// The callbacks capture this, so the returned services must not outlive the PracticeDailies they
// came from.
DailiesRunnerServices PracticeDailies::services() {
  return {
      .clock = clock,
      .settings = settings,
      .item_names = item_names,
      .game = [this]() -> std::shared_ptr<game::GameApi> {
        return std::make_shared<game::LiveAccountApi>(game.client, game::PacingArea::Dailies);
      },
      .master_mdb_path = [] { return std::nullopt; },
      .accounts =
          {.account_slug_for_viewer =
               [this](i64 viewer) { return accounts.store.account_slug_for_viewer(viewer); },
           .account_slug_ok = [](const std::string& slug) { return !slug.empty(); },
           .state_read =
               [this](const std::string& slug) { return accounts.states.account_state_read(slug); },
           .state_update =
               [this](const std::string& slug, const std::function<void(DynValue&)>& change) {
                 accounts.states.account_state_update(slug, change);
               },
           .event_append =
               [this](const std::string& slug, const accounts::ActivityEvent& event) {
                 accounts.activity.account_activity_append(slug, event);
               }},
      .notifier = notifier};
}

void PracticeDailies::run(const DailiesRunRequest& request) {
  // ASSERT_TRUE returns from run() when the claim fails, so run_dailies never starts on a status
  // that it does not hold.
  ASSERT_TRUE(dailies_run_begin(env.status));
  run_dailies(services(), env, request, true);
}

std::vector<std::string> PracticeDailies::log_lines() {
  std::vector<std::string> lines;
  for (const DailiesLogEntry& entry : env.status.progress->lock()->log)
    lines.push_back(entry.message);
  return lines;
}

}  // namespace velmor::activities
