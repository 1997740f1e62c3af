#include "control/dailies/dailies_between.h"

#include <fmt/format.h>

#include "activities/dailies/between_careers.h"
#include "core/text/text.h"
#include "core/time/date_time.h"
#include "core/value/value.h"

namespace velmor::control {
namespace {

// The loop looks at the run this often, and lets the next career go after this long.
constexpr double kPollSeconds = 3;
constexpr double kLongestWait = 7200;

activities::DailiesDueInput due_input(const activities::DailiesRunnerServices& services,
                                      const std::string& slug, bool no_hold) {
  const double now = services.clock.now();
  const std::shared_ptr<game::GameApi> api = services.game();
  activities::DailiesDueInput input{.account_key = slug, .now = now, .no_hold = no_hold};
  input.day = attempt([&] { return game_day_of(now); }).value_or("");
  input.day_start = static_cast<double>(game_day_start(now));
  const game::AccountResources resources = api->resources();
  if (resources.rp_info.is_object()) input.rp_info = resources.rp_info;
  if (resources.limited_shop.is_object()) input.limited_shop = resources.limited_shop;
  input.settings = *services.settings.snapshot();
  const DynValue state =
      services.accounts.state_read ? services.accounts.state_read(slug) : DynValue();
  input.state = state.is_object() ? state : DynValue(DynObject{});
  const DynValue& stamp = input.state["claim_done_day"];
  input.claim = (stamp.truthy() ? py_str(stamp) : std::string()) != input.day;
  return input;
}

activities::DailiesRunRequest due_request(const DynValue& settings, const DynValue& due) {
  activities::DailiesRunRequest request =
      activities::run_request_of(settings["last_dailies_request"]);
  const auto is_due = [&](std::string_view chore) {
    for (const DynValue& name : *due["run"].as_array()) {
      if (name.is_string() && *name.as_string() == chore) return true;
    }
    return false;
  };
  request.team_trials = is_due("team_trials");
  request.daily_races = is_due("daily_races");
  request.legend_races = is_due("legend_races");
  request.daily_shop = is_due("daily_shop");
  request.settings = activities::dailies_settings_merge(settings, false);
  return request;
}

void team_trials_record_save(const activities::DailiesRunnerServices& services,
                             const std::string& slug, const DynValue& record,
                             const DynValue& state) {
  if (record.is_null() || state["dailies_between"]["tt"] == record) return;
  if (!services.accounts.state_update) return;
  attempt([&] {
    services.accounts.state_update(slug, [&](DynValue& stored) {
      DynValue between =
          stored["dailies_between"].is_object() ? stored["dailies_between"] : DynValue(DynObject{});
      between.set("tt", record);
      stored.set("dailies_between", std::move(between));
    });
  });
}

// The sale a run was started for, so that the next boundary does not sweep it again.
void sale_seen_save(const activities::DailiesRunnerServices& services, const std::string& slug,
                    const DynValue& sale) {
  if (!services.accounts.state_update) return;
  attempt([&] {
    services.accounts.state_update(slug, [&](DynValue& stored) {
      DynValue between =
          stored["dailies_between"].is_object() ? stored["dailies_between"] : DynValue(DynObject{});
      between.set("sale_seen", sale);
      stored.set("dailies_between", std::move(between));
    });
  });
}

void run_wait(DailiesControl& dailies, const BetweenCareersHost& host) {
  Clock& clock = dailies.services().clock;
  const double started = clock.now();
  while (dailies.dailies_running()) {
    if (host.stop_requested && host.stop_requested()) return;
    if (clock.now() - started >= kLongestWait) {
      host.log("[DAILIES] still running after two hours - the next career starts beside it.",
               "warning");
      return;
    }
    clock.sleep(kPollSeconds);
  }
}

}  // namespace

void dailies_between_careers(DailiesControl& dailies, const BetweenCareersHost& host,
                             std::string_view occasion) {
  const activities::DailiesRunnerServices& services = dailies.services();
  const i64 viewer_id = services.game()->viewer_id();
  const std::string slug = services.accounts.account_slug_for_viewer
                               ? services.accounts.account_slug_for_viewer(viewer_id)
                               : std::string();
  if (slug.empty()) return;
  const activities::DailiesDueInput input =
      due_input(services, slug, host.no_hold && host.no_hold());
  DynObject due;
  try {
    due = activities::dailies_between_runs(input);
  } catch (const Error& error) {
    host.log(fmt::format("Dailies between careers skipped: {}", error.what()), "warning");
    return;
  }
  team_trials_record_save(services, slug, due["tt"], input.state);
  if (due["run"].as_array()->empty() && !due["claim"].truthy()) return;
  const activities::DailiesRunRequest request = due_request(input.settings, due);
  std::vector<std::string> chores;
  for (const DynValue& chore : *due["run"].as_array()) chores.push_back(py_str(chore));
  host.log(fmt::format("[DAILIES] {}: {}", occasion,
                       chores.empty() ? std::string("claiming rewards") : join(chores, ", ")),
           "info");
  try {
    if (!dailies.dailies_thread_start(request, true)) {
      host.log("Dailies between careers skipped: Dailies are already running", "warning");
      return;
    }
    if (due["sale"].is_string()) sale_seen_save(services, slug, due["sale"]);
  } catch (const Error& error) {
    host.log(fmt::format("Dailies between careers skipped: {}", error.what()), "warning");
    return;
  }
  run_wait(dailies, host);
}

}  // namespace velmor::control
