/*
 * Decides at a career boundary which dailies to run, and starts them. between_step reads the
 * settings, the account and its state once into a Boundary, then makes checks that can each end
 * the step: turned off with no event waiting, stop requested, session busy, no saved account. With
 * the setting on, due_dailies_run works out the due chores and the reward claim; with it off, a
 * waiting event runs alone. Chores and events go through dailies_between_execute, while a claim
 * with nothing beside it is made directly.
 */
#include "control/dailies/dailies_between.h"

#include <fmt/format.h>

#include "activities/dailies/between_careers.h"
#include "activities/dailies/between_careers_run.h"
#include "activities/dailies/daily_race_day.h"
#include "core/log/log.h"
#include "core/text/text.h"
#include "core/time/date_time.h"
#include "core/value/value.h"

namespace velmor::control {
namespace {

constexpr Logger kLog("dailies");

// What the boundary found of the session and the account, before anything is decided.
struct Boundary {
  DynValue settings;
  i64 viewer_id = 0;
  std::string slug;  // empty without a saved account for the session
  DynValue state;    // the account's state, an empty object without one
  bool event_queued = false;
};

Boundary boundary_read(const activities::DailiesRunnerServices& services) {
  Boundary boundary{.settings = *services.settings.snapshot()};
  const std::shared_ptr<game::GameApi> api = services.game();
  boundary.viewer_id = api->viewer_id();
  const activities::AccountSink& sink = services.accounts;
  // Viewer id 0 skips the lookup, so the slug stays empty, no state is read and no event counts as
  // queued.
  if (boundary.viewer_id != 0 && sink.account_slug_for_viewer) {
    boundary.slug = sink.account_slug_for_viewer(boundary.viewer_id);
  }
  // A slug that the sink rejects is treated like no account; a sink without this check accepts the
  // slug as found.
  if (!boundary.slug.empty() && sink.account_slug_ok && !sink.account_slug_ok(boundary.slug)) {
    boundary.slug.clear();
  }
  if (!boundary.slug.empty() && sink.state_read) boundary.state = sink.state_read(boundary.slug);
  boundary.event_queued = boundary.state["event_run_request"].is_object();
  // Later lookups and the due check then get an object even when the account has no usable state.
  if (!boundary.state.is_object()) boundary.state = DynObject{};
  return boundary;
}

activities::DailiesDueInput due_input(DailiesControl& dailies, const Boundary& boundary, double now,
                                      const std::string& day, bool claim, bool no_hold) {
  const activities::DailiesRunnerServices& services = dailies.services();
  activities::DailiesDueInput input{.account_key = boundary.slug,
                                    .day = day,
                                    .now = now,
                                    .day_start = static_cast<double>(game_day_start(now)),
                                    .settings = boundary.settings,
                                    .state = boundary.state,
                                    .claim = claim,
                                    .no_hold = no_hold};
  const game::AccountResources resources = services.game()->resources();
  // Each of the two resources is taken over only if it is an object; otherwise the input keeps its
  // default.
  if (resources.rp_info.is_object()) input.rp_info = resources.rp_info;
  if (resources.limited_shop.is_object()) input.limited_shop = resources.limited_shop;
  const auto& base = dailies.env().base_folder;
  // Without a base folder there is no record of the day's races to read, and daily_races_spent
  // keeps its default.
  if (base) {
    input.daily_races_spent =
        activities::daily_race_day_read(*base, boundary.viewer_id, day)["spent"].truthy();
  }
  return input;
}

activities::DailiesBetweenDeps execute_deps(DailiesControl& dailies, const BetweenCareersHost& host,
                                            const Boundary& boundary) {
  // The lambdas below refer to the service's clock itself and to dailies, so both must outlive the
  // returned hooks.
  Clock& clock = dailies.services().clock;
  return {.settings = boundary.settings,
          .stop_requested = host.stop_requested,
          .dailies_running = [&dailies] { return dailies.dailies_running(); },
          .dailies_stop = [&dailies] { dailies.dailies_stop_request(); },
          .start_dailies = host.dailies_start,
          .now = [&clock] { return clock.now(); },
          .sleep = [&clock](double seconds) { clock.sleep(seconds); },
          .log_line = host.log,
          .account_sink = dailies.services().accounts};
}

std::string running_line(const std::vector<std::string>& run, bool claim, bool event_queued) {
  std::vector<std::string> names = activities::chore_labels(run);
  if (claim) activities::chore_labels_add_claim(names);
  if (event_queued) names.emplace_back("Run event now");
  return fmt::format("Dailies between careers: running {}.", join(names, ", "));
}

// The chores the user turned on, as far as they are due.
void due_dailies_run(DailiesControl& dailies, const BetweenCareersHost& host,
                     const Boundary& boundary, std::string_view label, double now) {
  const std::optional<std::string> day = activities::game_day_text(now);
  if (!day) throw date_range_error();
  const activities::ClaimHooks hooks = dailies.claim_hooks();
  // Due until the account's state carries today's game day: a missing stamp reads as empty text
  // and an older one differs, so both leave the claim on.
  const bool claim = activities::claims_enabled(hooks, boundary.slug) &&
                     py_str_or_empty(boundary.state["claim_done_day"]) != *day;
  const activities::DailiesDueInput input =
      due_input(dailies, boundary, now, *day, claim, host.no_hold && host.no_hold());
  const DynObject due = activities::dailies_between_runs(input);
  const DynValue& tt = due["tt"];
  // Saved only when it differs from the stored value, and before the early returns below, so a
  // change is kept even if nothing runs now.
  if (!tt.is_null() && tt != boundary.state["dailies_between"]["tt"]) {
    activities::tt_ready_state_save(dailies.services().accounts, boundary.slug, tt);
  }
  const std::vector<std::string> run = activities::text_items_of(due["run"]);
  if (run.empty() && !boundary.event_queued && !claim) {
    kLog.debug("Dailies between careers: nothing ready after {}.", label);
    return;
  }
  // Asked again because the whole due check lies between this point and the first test in
  // between_step.
  if (host.stop_requested()) return;
  host.log(running_line(run, claim, boundary.event_queued), "info");
  // The earlier return has ruled out the case with nothing to do, so here the claim is all that is
  // left.
  if (run.empty() && !boundary.event_queued) {
    dailies.claim_rewards_due("between careers",
                              [&](std::string_view line, std::string_view level) {
                                attempt([&] { host.log(line, level); });
                              });
    host.log("Dailies between careers: done.", "info");
    return;
  }
  const DynValue& sale_value = due["sale"];
  const std::optional<std::string> sale =
      sale_value.is_string() ? std::optional(*sale_value.as_string()) : std::nullopt;
  if (sale && run.size() == 1) {
    kLog.info("Daily Shop: the game reports a limited sale open and not bought - sweeping it now.");
  }
  activities::dailies_between_execute(execute_deps(dailies, host, boundary), boundary.slug, run,
                                      sale, now);
}

void between_step(DailiesControl& dailies, const BetweenCareersHost& host, std::string_view label) {
  const Boundary boundary = boundary_read(dailies.services());
  const bool enabled = boundary.settings["dailies_between_careers"].truthy();
  if (!enabled && !boundary.event_queued) return;
  if (host.stop_requested()) return;
  if ((host.busy && host.busy()) || dailies.dailies_running()) {
    kLog.debug("Dailies between careers: skipped after {} - the session is busy.", label);
    return;
  }
  // A queued event is read from an account's state, so what gets this far without a slug is the
  // setting alone.
  if (boundary.slug.empty()) {
    kLog.debug("Dailies between careers: skipped after {} - no saved account for this session.",
               label);
    return;
  }
  // The due check and the run are given the same reading, so they start from one game day.
  const double now = dailies.services().clock.now();
  if (enabled) {
    due_dailies_run(dailies, host, boundary, label, now);
    return;
  }
  // The setting is off, so no chore list or sale goes along with the event, and no claim is looked
  // at.
  host.log("Dailies between careers: running Run event now.", "info");
  activities::dailies_between_execute(execute_deps(dailies, host, boundary), boundary.slug, {},
                                      std::nullopt, now);
}

}  // namespace

void dailies_between_careers(DailiesControl& dailies, const BetweenCareersHost& host,
                             std::string_view label) {
  try {
    between_step(dailies, host, label);
  } catch (const Error& error) {
    // The log callback may itself throw, and inside this handler that would leave the function;
    // attempt guards the call.
    attempt([&] {
      host.log(fmt::format("Dailies between careers skipped: {}", error.what()), "warning");
    });
  }
}

}  // namespace velmor::control
