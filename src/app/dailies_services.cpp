/*
 * Joins the dailies runner to the application by filling records of callbacks, so that the runner
 * needs no knowledge of the application's type. Most callbacks hold a reference to the application
 * and read the active account, the pacing or the data path at the moment of the call, so changes
 * during a run are seen. Game access is made anew for each use and tagged with a pacing area,
 * which decides how its calls are paced. The application must outlive the records returned here.
 */
#include "app/dailies_services.h"

#include "activities/dailies/racing_chores.h"
#include "app/application.h"
#include "game/client/live_api.h"
#include "roster/upgrades/upgrade_runs.h"

namespace velmor::app {
namespace {

// An empty path becomes nullopt, so the receiver can tell by the type that there is no file to
// open.
std::optional<std::filesystem::path> master_mdb_of(Application& app) {
  Path path = app.game_data.master_mdb_path();
  if (path.empty()) return std::nullopt;
  return path;
}

// The active account's social queue and daily upkeep, when any is due.
void social_step(Application& app, activities::DailiesRunContext& run) {
  const std::string slug = app.accounts.store.active_slug_read();
  // Without an active account there is no one to do the upkeep for, so no game access is made.
  if (slug.empty()) return;
  // The step runs inside the dailies, but its calls are paced as Social, so the pacing rules of
  // that area apply to them and not those of the dailies.
  game::LiveAccountApi api(app.game.client, game::PacingArea::Social);
  app.social->run_when_due(
      api, slug,
      [&run](std::string_view line, std::string_view level) {
        // The social visits report the line first and the level second, while dailies_log() takes
        // the level first, so the two change places here.
        activities::dailies_log(run, level, line);
      },
      [&run] { return run.stop_requested(); });
}

}  // namespace

// A slug is accepted with 1 to 64 characters: one of 64 passes, an empty one or one of 65 does
// not. Changes to the state go in as a function that edits it in place, so reading, changing and
// storing stay within one call to the state store.
activities::AccountSink dailies_account_sink(Application& app) {
  return {
      .account_slug_for_viewer =
          [&app](i64 viewer_id) { return app.accounts.store.account_slug_for_viewer(viewer_id); },
      .account_slug_ok = [](const std::string& slug) { return !slug.empty() && slug.size() <= 64; },
      .state_read =
          [&app](const std::string& slug) { return app.accounts.states.account_state_read(slug); },
      .social_overlay_read =
          [&app](const std::string& slug) {
            return DynValue(app.accounts.store.account_social_read(slug));
          },
      .state_update =
          [&app](const std::string& slug, const std::function<void(DynValue&)>& change) {
            app.accounts.states.account_state_update(slug, change);
          },
      .event_append =
          [&app](const std::string& slug, const accounts::ActivityEvent& event) {
            app.accounts.activity.account_activity_append(slug, event);
          }};
}

activities::DailiesRunnerServices dailies_runner_services(Application& app) {
  return {.clock = app.clock,
          .settings = app.settings,
          .item_names = app.item_names,
          .game = [&app]() -> std::shared_ptr<game::GameApi> {
            // Each call gives a new object around the one shared client, so its holders share the
            // session but not the wrapper.
            return std::make_shared<game::LiveAccountApi>(app.game.client,
                                                          game::PacingArea::Dailies);
          },
          .master_mdb_path = [&app] { return master_mdb_of(app); },
          .accounts = dailies_account_sink(app),
          .notifier = app.bot.notifier,
          .pause =
              [&app] {
                // The pacing is read each time a pause is asked for, so a setting changed during a
                // run holds from the next pause on.
                const game::PacingConfig config = app.game.pacer.pacing_config();
                return activities::DailiesPause{
                    .scale = config.scale,
                    .floor = config.min_floor_sec,
                    .off = app.game.pacer.delays_off(game::PacingArea::Dailies)};
              },
          .chores_run = activities::chores_run_of(activities::racing_chores_parts()),
          .queued_upgrades =
              [&app](const activities::ClaimLog& log) {
                game::LiveAccountApi api(app.game.client, game::PacingArea::Dailies);
                const std::string slug = app.accounts.store.active_slug_read();
                // Adapts the log to a sink that takes only a text, always as "info". It refers to
                // `log` and lives on this stack frame, so it may be used only during the call
                // below.
                const LineSink line = [&log](std::string_view text) { log(text, "info"); };
                roster::queued_upgrades_run(app.accounts.states, slug, api, app.clock.now(),
                                            "the dailies started", line);
              },
          .social_queue = [&app](activities::DailiesRunContext& run) { social_step(app, run); }};
}

}  // namespace velmor::app
