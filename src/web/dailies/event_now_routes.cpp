// "Run event now" from the dashboard: queue the account's story-event run, or drop a waiting one,
// and start a visit of the account when nothing else holds the session. Beside it, the event
// actions that the events list offers, which Velmor does not send and says why.
#include <fmt/format.h>

#include <cmath>

#include "activities/dailies/story_event_state.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "web/dailies/dailies_routes.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

constexpr Logger kLog("dailies");

// Worded to follow "it needs" in the answer of dailies_event_act.
constexpr std::string_view kFreePullNeeds =
    "one capture of the real game client taking the daily free pull (the draw request it sends: "
    "draw_type, draw_num, current_num, item_id) - a guessed request can spend carats";

// Text that is not JSON becomes null and raises no error. These routes use no RequestModel, so the
// handlers check the type of a member before taking its text.
DynValue body_of(const RouteCall& call) {
  return try_json_loads(call.request().body).value_or(DynValue::null());
}

// JSON has no infinity or NaN, so such a time is sent as null.
DynValue waiting_since(double queued_at) {
  return std::isfinite(queued_at) ? DynValue(queued_at) : DynValue::null();
}

DynObject refused(std::string detail) {
  return {{"success", false}, {"ok", false}, {"detail", std::move(detail)}};
}

DynObject event_now_cancel(const DailiesEventNowContext& context, const std::string& slug) {
  // Set inside the update and read after it. It stays false when the state is no object or holds
  // no request, so cancelling twice succeeds both times and only the first reports a drop.
  bool dropped = false;
  try {
    context.states.account_state_update(slug, [&](DynValue& state) {
      if (DynObject* members = state.as_object()) {
        dropped = members->swap_remove("event_run_request").has_value();
      }
    });
  } catch (const Error& error) {
    kLog.warn("[EVENT-NOW] the waiting request was not dropped: {}", error.what());
    return refused(std::string("Could not drop it: ") + error.what());
  }
  return {
      {"success", true},
      {"ok", true},
      {"dropped", dropped},
      {"queued", false},
      {"started", false},
      {"detail", dropped ? "Dropped - the event run no longer waits." : "Nothing was waiting."}};
}

// Used both when something else is busy and when the visit did not start. The caller has already
// worked when.text into the detail; only the code is passed on separately.
DynObject queued_reply(double queued_at, const control::QueuedWhen& when, std::string detail) {
  return {{"success", true},
          {"ok", true},
          {"started", false},
          {"queued", true},
          {"waiting_since", waiting_since(queued_at)},
          {"when", when.code},
          {"detail", std::move(detail)}};
}

DynObject event_run_request_set(DailiesEventNowContext& context, const RouteCall& call) {
  const DynValue body = body_of(call);
  const std::string slug(py_strip(body["slug"].is_string() ? body["slug"].text() : ""));
  // The length is checked before the store is asked. A missing or non-text slug arrives here as an
  // empty string.
  if (!text_len_ok(slug) || context.store.account_by_slug(slug).is_null()) {
    return refused("There is no saved account " + py_str_repr(slug) + ".");
  }
  // Handled once the account is known but before anything is queued, so a cancel never leaves a
  // new request behind.
  if (body["cancel"].truthy()) return event_now_cancel(context, slug);

  const double now = context.clock.now();
  double queued_at = now;
  try {
    context.states.account_state_update(slug, [&](DynValue& state) {
      // The replies report the time that the queue returns as "waiting_since", not this press's
      // own clock reading.
      queued_at = activities::event_run_request_queue(state, now);
    });
  } catch (const Error& error) {
    kLog.warn("[EVENT-NOW] the request was not queued: {}", error.what());
    return refused(std::string("Not queued - the account could not be written (") + error.what() +
                   ").");
  }
  // The request is already written at this point. Whether the session is busy or the visit fails,
  // the press is kept and can run later; asking first could lose it.
  const std::string reason = context.busy_reason();
  if (!reason.empty()) {
    kLog.info("[EVENT-NOW] queued while busy ({})", reason);
    const control::QueuedWhen when = context.upgrade_when(slug);
    return queued_reply(queued_at, when, "Queued - runs " + when.text + ".");
  }
  const DynValue visit = context.visit_account_now(slug);
  // An answer that is no object counts as a visit that did not start.
  if (visit.is_object() && visit["success"].truthy()) {
    kLog.info("[EVENT-NOW] started the visit");
    return {{"success", true},
            {"ok", true},
            {"started", true},
            {"queued", false},
            {"waiting_since", waiting_since(queued_at)},
            {"detail", "Running now - the visit signs in and runs the event."}};
  }
  // The visit's own reason is preferred. With the detail "no session" the user reads "Queued - no
  // session; it runs", followed by the expected time.
  const std::string why =
      visit["detail"].truthy() ? py_str(visit["detail"]) : "the visit could not start";
  const control::QueuedWhen when = context.upgrade_when(slug);
  return queued_reply(queued_at, when, "Queued - " + why + "; it runs " + when.text + ".");
}

// Every branch ends in a failure with "sent" false: the handler only words the reason and starts
// no game action.
DynObject dailies_event_act(const RouteCall& call) {
  const DynValue body = body_of(call);
  const std::string kind = body["kind"].is_string() ? body["kind"].text() : "";
  std::string error;
  if (kind == "free_pull") {
    error = fmt::format("Velmor can't do this yet: it needs {}. Nothing was sent.", kFreePullNeeds);
  } else if (kind == "roulette") {
    error = "not wired yet";
  } else {
    error = "unknown event action " + debug_quoted(kind);
  }
  return {{"success", false}, {"error", std::move(error)}, {"sent", false}};
}

}  // namespace

// The table takes over the context, but its store, states and clock are references and must
// outlive the routes.
void add_dailies_event_now_routes(RouteTable& table, DailiesEventNowContext context) {
  table.add(Dialect::Career, std::move(context),
            {ROUTE(POST, "/api/dailies/event_now", event_run_request_set),
             ROUTE(POST, "/api/dailies/events/act", dailies_event_act)});
}

}  // namespace velmor::web
