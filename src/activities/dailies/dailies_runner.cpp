/*
 * Carries one dailies run from the claim of the rewards to the stamps of the account's day.
 * run_dailies holds the environment's lock around run_body, which builds the client and the clock
 * over one shared request time, completes the settings and lets run_middle do the work that a stop
 * may cut short. The chores leave their outcome in the run context and the results. run_close
 * turns these into the log line, the notice and the final progress, and the stamps come last
 * because they are given what the run left behind.
 */
#include "activities/dailies/dailies_runner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "activities/dailies/after_run.h"
#include "activities/dailies/chores_run_stamp.h"
#include "activities/dailies/event_spin_plan.h"
#include "activities/dailies/free_pull_settings.h"
#include "activities/dailies/last_attempts.h"
#include "activities/dailies/story_event_state.h"
#include "core/log/log.h"
#include "core/scope_exit.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("dailies");

struct RunParts {
  std::shared_ptr<game::GameApi> api;
  std::shared_ptr<DailiesGameClient> client;
  i64 viewer_id = 0;
};

RunParts run_parts(const DailiesRunnerServices& services, const LastRequestCell& last_request) {
  RunParts parts;
  parts.api = services.game();
  parts.client = std::make_shared<DailiesGameClient>(parts.api, services.clock, last_request);
  // A failed lookup and a negative id both become 0, the id of no session, so the run goes on with
  // no account instead of ending here.
  parts.viewer_id = std::max<i64>(attempt([&] { return parts.api->viewer_id(); }).value_or(0), 0);
  return parts;
}

std::unique_ptr<DailiesClock> run_clock(const DailiesRunnerServices& services,
                                        const DailiesEnv& env,
                                        const LastRequestCell& last_request) {
  // The clock shares the status's own stop flag, so a stop asked for in the middle of the run also
  // ends a human_wait.
  return std::make_unique<PacedClock>(PacedClockParts{.clock = services.clock,
                                                      .random = PyRandom::from_entropy(),
                                                      .stop = env.status.stop,
                                                      .last_request = last_request,
                                                      .pause = services.pause});
}

// Fills the gaps of the request from the saved settings; a key that the request carries wins, even
// when its value is false. free_pulls_off is filled only together with free_pulls, so a request
// with its own free_pulls is not joined by the saved list.
DynObject settings_complete(const DailiesRunRequest& request, const DynValue& saved,
                            PyRandom& random) {
  DynObject settings = request.settings;
  const FreePullSettings defaults = free_pull_settings_read(saved);
  if (!settings.contains("free_pulls")) {
    settings.set("free_pulls", defaults.free_pulls);
    settings.set("free_pulls_off",
                 DynArray(defaults.free_pulls_off.begin(), defaults.free_pulls_off.end()));
  }
  if (!settings.contains("event_chores")) settings.set("event_chores", defaults.event_chores);
  if (!settings.contains("event_spin_all")) settings.set("event_spin_all", defaults.event_spin_all);
  // Set without a test, unlike the keys above: each run draws its own number, and one that came
  // with the request is overwritten.
  settings.set("event_chores_roll", random.random());
  return settings;
}

std::string account_label(const DailiesRunnerServices& services, i64 viewer_id) {
  std::string slug = services.accounts.account_slug_for_viewer
                         ? services.accounts.account_slug_for_viewer(viewer_id)
                         : std::string();
  return slug.empty() ? std::to_string(viewer_id) : slug;
}

void refused_episodes_count(const DailiesRunnerServices& services, DailiesEnv& env,
                            DailiesRunContext& run) {
  // Reset before anything can return early, since the environment outlives the run: an account
  // whose state cannot be read must not inherit the count of the run before.
  env.refused_episodes = 0;
  if (!services.accounts.state_read) return;
  const std::optional<DynValue> state =
      attempt([&] { return services.accounts.state_read(account_label(services, run.viewer_id)); });
  if (!state) return;
  env.refused_episodes =
      static_cast<i64>(stories_refused_today((*state)["event_chores_seen"], run.today()).size());
}

// The claim flow gives the line first and the level second, dailies_log takes them the other way
// round. The function holds a reference to the run and must not outlive it.
ClaimLog run_claim_log(DailiesRunContext& run) {
  return [&run](std::string_view line, std::string_view level) { dailies_log(run, level, line); };
}

void rewards_claim(const DailiesRunnerServices& services, DailiesRunContext& run,
                   game::GameApi& api, const ItemNames& names) {
  GameClaimApi claims(api);
  const ClaimHooks hooks{.day = run.today(),
                         .sink = services.accounts,
                         .notifier = services.notifier,
                         .item_names = names,
                         .now = run.now()};
  const ClaimRequest request{
      .source = "dailies", .viewer_id = run.viewer_id, .notify = true, .refresh_home = false};
  const std::optional<DynValue> result =
      claim_rewards_if_due(claims, hooks, request, false, run_claim_log(run));
  if (!result) return;
  DynObject totals;
  for (const std::string_view key : {"total_claimed", "carats", "errors"}) {
    totals.set(key, (*result)[key]);
  }
  run.status.summary->lock()->claim = DynValue(std::move(totals));
}

void social_step(const DailiesRunnerServices& services, DailiesRunContext& run) {
  if (!run.stop_requested() && services.queued_upgrades) {
    services.queued_upgrades(
        [&run](std::string_view line, std::string_view) { dailies_log(run, "info", line); });
  }
  if (!services.social_queue) return;
  // A failure of the club and friend step becomes a warning, so the chores after it still run.
  try {
    services.social_queue(run);
  } catch (const Error& error) {
    dailies_log(run, "warning", fmt::format("Clubs/friends step skipped: {}", error.what()));
  }
}

void held_daily_race_read(DailiesRunContext& run, game::GameApi& api) {
  GameClaimApi claims(api);
  const std::optional<DynValue> home = home_refresh_after_claim(claims);
  const DynValue& state =
      home ? (*home)["data"]["daily_race_playing_info"]["state"] : DynValue::null();
  // A failed refresh or a state that is no integer reads as 0, which the Daily Races take as no
  // race held open.
  run.daily_race_playing_state = state.is_int() ? try_int(state).value_or(0) : 0;
}

// Sorted, so that the notice names the same chores in the same order however the run went through
// them.
std::string mode_text(const DynObject& results) {
  std::vector<std::string> keys;
  for (const auto& entry : results) keys.push_back(entry.key);
  std::sort(keys.begin(), keys.end());
  return keys.empty() ? "-" : join(keys, ", ");
}

// The end line and the notice; answers whether the run was stopped.
bool run_close(const DailiesRunnerServices& services, DailiesRunContext& run,
               const DailiesResults& results) {
  // Read once, so that the log line, the notice and the day stamps agree even when a stop arrives
  // while the run closes.
  const bool stopped = run.stop_requested();
  const std::string issues = join(results.issues, "; ");
  // A stop outranks issues in the log and sends no notice, but the issues still reach the progress
  // below.
  if (stopped) {
    dailies_log(run, "warning", "Stopped by user.");
  } else if (!results.issues.empty()) {
    dailies_log(run, "warning", "Dailies finished with issues: " + issues);
  } else {
    dailies_log(run, "info", "All selected dailies complete.");
  }
  if (!stopped && services.notifier) {
    services::notify_event(
        *services.notifier, "dailies_done",
        DynObject{{"message", results.issues.empty() ? std::string("All selected dailies complete.")
                                                     : "Finished with issues: " + issues},
                  {"level", results.issues.empty() ? "" : "warn"},
                  {"mode", mode_text(results.results)}});
  }
  // Results, issues and the finished mark change under one hold of the lock, so that no reader
  // finds the run finished without its results.
  auto progress = run.status.progress->lock();
  progress->results = results.results;
  if (!results.issues.empty()) progress->issues = issues;
  progress->finished = true;
  return stopped;
}

void run_middle(const DailiesRunnerServices& services, DailiesEnv& env,
                const DailiesRunRequest& request, bool run_social, const RunParts& parts,
                DailiesRunContext& run, const ItemNames& names, DailiesResults& results) {
  if (!run.stop_requested()) rewards_claim(services, run, *parts.api, names);
  if (run_social && !run.stop_requested()) social_step(services, run);
  // Read after the claim and before chores_run, because the Daily Races use this state to decide
  // how to settle a race left open.
  if (request.daily_races && !run.stop_requested()) held_daily_race_read(run, *parts.api);
  if (services.chores_run) {
    services.chores_run(env, run, parts.client, request, results);
  } else if (request.team_trials || request.daily_races || request.legend_races ||
             request.daily_shop) {
    dailies_log(run, "warning",
                "This version of Velmor claims the rewards but does not play the daily chores.");
  }
}

void run_body(const DailiesRunnerServices& services, DailiesEnv& env,
              const DailiesRunRequest& asked, bool run_social) {
  env.master_mdb_path = services.master_mdb_path ? services.master_mdb_path() : std::nullopt;
  // One cell for both: the client stores the start of a request in it and the clock counts its
  // pauses from there. With two cells the clock would stay at 0, as before the first request.
  const LastRequestCell last_request = std::make_shared<Guarded<double>>(0.0);
  const RunParts parts = run_parts(services, last_request);
  std::unique_ptr<DailiesClock> clock = run_clock(services, env, last_request);
  const DynValue saved = *services.settings.snapshot();
  PyRandom roll = PyRandom::from_entropy();
  DailiesRunRequest completed = asked;
  completed.settings = settings_complete(asked, saved, roll);
  const EventNowTake take = event_now_take(services.accounts, parts.viewer_id, completed);
  // From here on the request is the one that event_now_take gave back, not the caller's. It is a
  // reference into take, which has to live as long as the chores.
  const DailiesRunRequest& request = take.request;
  const ItemNames names = services.item_names.text_data_names();
  DailiesRunContext run =
      dailies_context_new(env, parts.viewer_id, request.settings, std::move(clock), names);
  if (take.run_event_now) {
    dailies_log(run, "info",
                "Event: Run event now - the event's missions, stories and every roulette coin on "
                "this run.");
  }
  refused_episodes_count(services, env, run);
  event_spin_plan_prepare(services.accounts, run);

  // Declared outside the try, so that what the chores finished before a stop is still reported and
  // stamped. An error other than CallStopped leaves run_body here and skips both the closing and
  // the stamps.
  DailiesResults results;
  try {
    run_middle(services, env, request, run_social, parts, run, names, results);
  } catch (const game::CallStopped&) {
    // The user's stop cut a pacing wait short: the run ends as stopped, below.
  }
  if (request.daily_shop) daily_shop_report(run, results);
  const bool stopped = run_close(services, run, results);
  const AfterRun after{.services = services,
                       .run = run,
                       .client = *parts.client,
                       .results = results.results,
                       .issues = results.issues,
                       .stopped = stopped};
  team_trials_ready_stamp(after);
  // A stopped run loses only this stamp; the steps around it also follow a stop and learn of it
  // from after.stopped.
  if (!stopped) day_stamps(after);
  chores_day_stamp(after);
  run_account_event(after);
  last_attempts_record(after);
}

}  // namespace

void run_dailies(const DailiesRunnerServices& services, DailiesEnv& env,
                 const DailiesRunRequest& request, bool run_social) {
  const std::lock_guard held(env.lock);
  // Declared after the lock and so destroyed before it: the status is released while the lock is
  // still held, also when the run fails.
  const ScopeExit release([&] { dailies_run_end(env.status); });
  try {
    run_body(services, env, request, run_social);
  } catch (const Error& error) {
    kLog.error("the dailies run failed: {}", error.what());
    // The error's text replaces whatever issues the progress held.
    env.status.progress->lock()->issues = error.what();
  }
}

}  // namespace velmor::activities
