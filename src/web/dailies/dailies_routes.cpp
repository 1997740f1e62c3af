/*
 * Starts, stops and reports the dailies run, and claims rewards by hand. The HTTP route and
 * dailies_run_direct both read their body into a RunAsked and meet in dailies_run_start, where
 * in_process marks the second kind. That function checks for refusals, settles the opponent
 * strength, merges the settings into the request and only then starts the thread. A dashboard
 * press is also remembered in the settings, and its strength serves later runs that name none.
 */
#include "web/dailies/dailies_routes.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/json/json.h"
#include "core/log/log.h"
#include "core/value/detail_value.h"
#include "core/value/value.h"
#include "web/http/reply.h"
#include "web/routing/route_table.h"
#include "web/validation/request_model.h"
#include "web/validation/validator.h"

namespace velmor::web {
namespace {

using Context = DailiesRoutesContext;
using activities::DailiesRunRequest;

constexpr std::string_view kRunAction = "running dailies";

// The default strength of 1 does not show whether the caller chose it, so RunAsked records
// separately whether the field was given.
const RequestModel kDailiesRunRequest{
    {"team_trials", kBool, false}, {"daily_races", kBool, false}, {"legend_races", kBool, false},
    {"daily_shop", kBool, false},  {"trained_chara_id", kInt, 0}, {"opponent_strength", kInt, 1},
    {"legend_race_id", kInt, 0}};

// Keeps the strength as it arrived, since leaving it out, giving a good one and giving a bad one
// lead to different results in opponent_strength_resolve.
struct RunAsked {
  DailiesRunRequest request;
  DynValue opponent_strength;
  bool opponent_strength_given = false;
};

RunAsked run_asked(const Fields& body) {
  RunAsked asked;
  asked.request.team_trials = body.flag("team_trials");
  asked.request.daily_races = body.flag("daily_races");
  asked.request.legend_races = body.flag("legend_races");
  asked.request.daily_shop = body.flag("daily_shop");
  asked.request.trained_chara_id = body.integer("trained_chara_id");
  asked.request.legend_race_id = body.integer("legend_race_id");
  asked.opponent_strength = body["opponent_strength"];
  asked.opponent_strength_given = body.given("opponent_strength");
  return asked;
}

// 0 is accepted and becomes 1, 1 to 3 stay as they are. 4, -1 or a text such as "2" give nothing.
std::optional<i64> strength_of(const DynValue& value) {
  if (!value.is_int()) return std::nullopt;
  const std::optional<i64> strength = try_int(value);
  if (!strength || *strength < 0 || *strength > 3) return std::nullopt;
  return std::max<i64>(*strength, 1);
}

// Nothing for a strength that the body gave and that is none of 0 to 3.
std::optional<i64> opponent_strength_resolve(const RunAsked& asked, const DynValue& saved) {
  // A given strength decides alone: a bad one is refused and never replaced by the remembered one.
  if (asked.opponent_strength_given) return strength_of(asked.opponent_strength);
  const DynValue& last = saved["last_dailies_request"];
  if (last.is_object() && last.as_object()->contains("opponent_strength")) {
    // The remembered value is treated more leniently than a given one: if it cannot be read as a
    // number or lies outside 0 to 3, the run falls through to 1. A stored 3 gives 3, a stored 7
    // gives 1.
    const std::optional<i64> stored = attempt([&] { return py_int(last["opponent_strength"]); });
    if (stored && *stored >= 0 && *stored <= 3) return std::max<i64>(*stored, 1);
  }
  return 1;
}

// The keys are stored under "last_dailies_request", where opponent_strength_resolve looks up
// "opponent_strength" again, so the names must stay in step.
DynObject dailies_request_object(const DailiesRunRequest& request) {
  return {{"team_trials", request.team_trials},
          {"daily_races", request.daily_races},
          {"legend_races", request.legend_races},
          {"daily_shop", request.daily_shop},
          {"trained_chara_id", request.trained_chara_id},
          {"opponent_strength", request.opponent_strength},
          {"legend_race_id", request.legend_race_id}};
}

bool any_chore(const DailiesRunRequest& request) {
  return request.team_trials || request.daily_races || request.legend_races || request.daily_shop;
}

DynObject refused(std::string detail) {
  return {{"success", false}, {"detail", std::move(detail)}};
}

// The dashboard's press goes through the career's pause rule; the in-process starts do not.
std::optional<DynObject> run_refusal(Context& context, const DailiesRunRequest& request,
                                     bool in_process) {
  // The first check that fails decides the answer. Only a block on the account itself adds
  // "needs_attention".
  if (!context.session_present()) return refused("Not logged in");
  if (const auto reason = context.start_block_reason()) {
    return DynObject{{"success", false}, {"detail", *reason}, {"needs_attention", true}};
  }
  if (!in_process && context.work.work_busy_check({.allow_while_paused = true})) {
    return refused(context.work.work_refusal_text(kRunAction));
  }
  if (context.dailies.dailies_running()) return refused("Dailies are already running");
  if (context.work.account_action_busy()) return refused("An account switch is in progress.");
  // A waiting "Run event now" press is a chore of its own to the start-up's callers.
  const bool event_waits = in_process && context.event_run_queued && context.event_run_queued();
  if (!any_chore(request) && !event_waits) return refused("Select at least one daily to run");
  return std::nullopt;
}

DynObject dailies_run_start(Context& context, RunAsked asked, bool in_process) {
  // Refusals come before the settings are touched, so a refused press does not replace the
  // remembered request.
  if (auto refusal = run_refusal(context, asked.request, in_process)) return std::move(*refusal);
  const std::optional<i64> strength =
      opponent_strength_resolve(asked, *context.settings.snapshot());
  if (!strength) return refused("opponent_strength must be 1 (strongest), 2 or 3");
  asked.request.opponent_strength = *strength;
  bool career_active = false;
  // In-process starts leave the user's last choice alone and merge their settings with
  // career_active as false.
  if (!in_process) {
    context.settings.set("last_dailies_request", dailies_request_object(asked.request));
    // A failed save does not stop the run; the new value has already been set in the store.
    attempt([&] { context.settings.save(); });
    career_active = context.career_active();
  }
  asked.request.settings =
      activities::dailies_settings_merge(*context.settings.snapshot(), career_active);
  bool started = false;
  try {
    started = context.dailies.dailies_thread_start(asked.request);
  } catch (const Error& error) {
    return refused(error.what());
  }
  // run_refusal has already asked whether dailies run, but another call may have started them
  // since; the thread start has the last word.
  if (!started) return refused("Dailies are already running");
  return {{"success", true}, {"status", context.dailies.dailies_status_read()}};
}

DynObject dailies_run(Context& context, const RouteCall& call) {
  return dailies_run_start(context, run_asked(call.body(kDailiesRunRequest)), false);
}

DynObject dailies_stop(Context& context) {
  context.dailies.dailies_stop_request();
  return {{"success", true}, {"status", context.dailies.dailies_status_read()}};
}

DynObject dailies_status(Context& context) {
  return {{"success", true},
          {"status", context.dailies.dailies_status_read()},
          {"running", context.dailies.dailies_running()}};
}

Reply claimables_run(Context& context) {
  if (!context.session_present()) return failure_detail("Not logged in");
  if (const auto reason = context.start_block_reason()) {
    return DynObject{{"success", false}, {"detail", *reason}, {"needs_attention", true}};
  }
  // A paused career does not stand in the way of a claim, just as with a dashboard run.
  if (context.work.work_busy_check({.allow_while_paused = true})) {
    return failure_detail(context.work.work_refusal_text("claiming rewards"));
  }
  try {
    // The claim is made within the request and its own result is the reply.
    return context.dailies.claim_rewards_manual();
  } catch (const Error& error) {
    return failure_detail(error.what());
  }
}

}  // namespace

// A body that does not fit is thrown to the caller, while an Error from the start itself comes
// back as an answer with "success" false.
DynObject dailies_run_direct(DailiesRoutesContext& context, const DynValue& body) {
  try {
    validate_record(kDailiesRunRequest, value_to_detail(body), Dialect::Career);
  } catch (const Refusal& refusal) {
    const DynValue items = json_loads_value(refusal.reply().body)["detail"];
    throw value_error(fmt::format("{} validation error for DailiesRunRequest",
                                  std::max<size_t>(items.items().size(), 1)));
  }
  RunAsked asked;
  asked.request = activities::run_request_of(body);
  asked.opponent_strength = body["opponent_strength"];
  asked.opponent_strength_given =
      body.is_object() && body.as_object()->contains("opponent_strength");
  try {
    return dailies_run_start(context, std::move(asked), true);
  } catch (const Error& error) {
    return {{"success", false}, {"detail", error.what()}};
  }
}

void add_dailies_routes(RouteTable& table, DailiesRoutesContext context) {
  // The settings are a reference to the caller's store, so these routes do not depend on the
  // context that is moved away next.
  add_free_pull_routes(table, context.settings);
  table.add(
      Dialect::Career, std::move(context),
      {ROUTE(POST, "/api/dailies/run", dailies_run), ROUTE(POST, "/api/dailies/stop", dailies_stop),
       ROUTE(GET, "/api/dailies/status", dailies_status),
       ROUTE(POST, "/api/claimables/run", claimables_run)});
}

}  // namespace velmor::web
