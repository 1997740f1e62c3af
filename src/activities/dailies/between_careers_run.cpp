/*
 * Starts one dailies run for the due chores and blocks the calling thread until the wait is over.
 * dailies_between_execute builds the body, asks for the start, saves what the run covers and then
 * polls in run_wait. The order matters: the saved records change only after a successful start,
 * and before the wait, which may end early. State changes are handed to the account sink as
 * functions that edit the dailies_between object.
 */
#include "activities/dailies/between_careers_run.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/log/log.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("dailies");

// The loop looks at the run this often, and lets the next career go this long after the boundary.
constexpr double kPollSeconds = 3;
// Seconds; the warning in run_wait spells this out as 2h, so the two have to change together.
constexpr double kLongestWait = 7200;

constexpr std::string_view kChoreKeys[] = {"team_trials", "daily_races", "legend_races",
                                           "daily_shop"};
// The choices of the last dashboard run that a boundary's run keeps.
constexpr std::string_view kKeptChoices[] = {"trained_chara_id", "opponent_strength",
                                             "legend_race_id"};

// Builds a change that sets one member of dailies_between, or removes it when no value is given,
// and leaves the other members as they are. The key is captured as a view, so its text must
// outlive the returned function; the callers here pass literals.
std::function<void(DynValue&)> between_member_set(std::string_view key,
                                                  std::optional<DynValue> value) {
  return [key, value = std::move(value)](DynValue& state) {
    DynValue between =
        state["dailies_between"].is_object() ? state["dailies_between"] : DynValue(DynObject{});
    if (value) {
      between.set(key, *value);
    } else {
      between.remove(key);
    }
    state.set("dailies_between", std::move(between));
  };
}

bool holds(const std::vector<std::string>& due, std::string_view key) {
  return std::find(due.begin(), due.end(), key) != due.end();
}

void started_records_save(const DailiesBetweenDeps& deps, const std::string& account_key,
                          const std::vector<std::string>& due,
                          const std::optional<std::string>& sale) {
  // The next reading starts a new estimate of when Team Trials is ready.
  if (holds(due, "team_trials")) tt_ready_state_save(deps.account_sink, account_key, std::nullopt);
  if (!sale || !deps.account_sink.state_update) return;
  // The run has already started, so a failed save is logged and does not stop the wait.
  try {
    deps.account_sink.state_update(account_key, sale_seen_save(*sale));
  } catch (const Error& error) {
    kLog.debug("couldn't save the covered sale: {}", error.what());
  }
}

// The finished run is checked first, so a stop request that arrives after the end still gives
// "ran". A stop asks the run to end but does not wait for it. At the deadline the result is also
// "ran", although the run is still going.
std::string run_wait(const DailiesBetweenDeps& deps, double deadline) {
  while (true) {
    if (!deps.dailies_running()) {
      deps.log_line("Dailies between careers: done.", "info");
      return "ran";
    }
    if (deps.stop_requested()) {
      deps.dailies_stop();
      deps.log_line("Dailies between careers: stopped.", "warning");
      return "stopped";
    }
    if (deps.now() >= deadline) {
      // The run goes on by itself beside the next career.
      deps.log_line(
          "Dailies between careers: still running after 2h - the next career starts anyway.",
          "warning");
      return "ran";
    }
    // A stop or the end of the run can go unnoticed for up to this long.
    deps.sleep(kPollSeconds);
  }
}

}  // namespace

// Every chore flag is first set to false, so a chore that is not due is switched off explicitly.
// With only daily_shop due, the other three stay false. A kept choice missing from the last
// request is left out of the body.
DynObject dailies_between_body(const DynValue& settings, const std::vector<std::string>& due) {
  const DynValue& last = settings["last_dailies_request"];
  DynObject body;
  for (const std::string_view key : kChoreKeys) body.set(key, false);
  if (last.is_object()) {
    for (const std::string_view key : kKeptChoices) {
      if (const DynValue* kept = last.as_object()->find(key)) body.set(key, *kept);
    }
  }
  for (const std::string& key : due) body.set(key, true);
  return body;
}

std::string dailies_between_execute(const DailiesBetweenDeps& deps, const std::string& account_key,
                                    const std::vector<std::string>& due,
                                    const std::optional<std::string>& sale, double now) {
  const DynValue reply = deps.start_dailies(dailies_between_body(deps.settings, due));
  // A refused start returns before anything is saved, so the readiness record and the seen sale
  // stay as they were.
  if (!reply["success"].truthy()) {
    const DynValue& detail = reply["detail"];
    deps.log_line(fmt::format("Dailies between careers: did not start - {}",
                              detail.truthy() ? py_str(detail) : std::string("unknown reason")),
                  "warning");
    return "failed";
  }
  started_records_save(deps, account_key, due, sale);
  // Two hours after the boundary, not after the start.
  return run_wait(deps, now + kLongestWait);
}

// Does nothing without a state_update function. An empty record removes the member, which makes
// team_trials_ready start without a previous estimate.
void tt_ready_state_save(const AccountSink& sink, const std::string& account_key,
                         const std::optional<DynValue>& record) {
  if (!sink.state_update) return;
  try {
    sink.state_update(account_key, between_member_set("tt", record));
  } catch (const Error& error) {
    kLog.debug("couldn't save the Team Trials ready state: {}", error.what());
  }
}

// dailies_between_runs compares this member with the current signature, so the same sale does not
// call for the shop twice.
std::function<void(DynValue&)> sale_seen_save(std::string sale) {
  return between_member_set("sale_seen", DynValue(std::move(sale)));
}

// Elements that are not text are dropped, and a value that is not a list gives an empty result.
std::vector<std::string> text_items_of(const DynValue& list) {
  std::vector<std::string> texts;
  if (const DynArray* items = list.as_array()) {
    for (const DynValue& item : *items) {
      if (item.is_string()) texts.push_back(*item.as_string());
    }
  }
  return texts;
}

}  // namespace velmor::activities
