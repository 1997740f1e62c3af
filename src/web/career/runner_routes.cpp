/*
 * Reports on the career runner, steers it and manages the borrow gate. Pause, resume and stop act
 * first and build their answer through runner_answer afterwards, so the reply shows the state
 * after the change. The borrow gate has two sides: its switch and cap live in the settings, while
 * waiting, use and override live in the gate state under bot.careers. The confirm route settles a
 * wait of the loop on that gate.
 */
#include <algorithm>

#include "accounts/home/home_refresh.h"
#include "career/rotation/rotation_page.h"
#include "career/start/career_clock.h"
#include "control/bot_control.h"
#include "control/run/borrow_answers.h"
#include "control/run/run_steering.h"
#include "core/ranges.h"
#include "core/settings/setting_values.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "web/career/career_routes.h"
#include "web/routing/route_table.h"
#include "web/settings/settings_commit.h"

namespace velmor::web {
namespace {

using control::BotControl;

// Taken from a default-made BorrowCap so that the routes and the type share one default. It stands
// in wherever a cap is left out or 0.
constexpr i64 kDefaultBorrowCap = roster::BorrowCap{}.cap;

// The loop is asked first: when it says that it has ended, the status is its last.
DynObject runner_answer(const BotControl& bot) {
  // Held in a local because a braced list is evaluated from left to right: calling loop_active()
  // inside the list would ask it after the runner's status and undo the order.
  const bool loop_active = bot.careers.loop_active();
  return {{"success", true},
          {"runner", bot.careers.launcher.runner_status_at_now()},
          {"loop_active", loop_active}};
}

// Status.

DynObject session_summary(const BotControl& bot, const DynValue& statistics) {
  // The times and the runtime come from bot.session, the counts from the statistics that the
  // caller took out of the runner's status.
  const control::SessionTimes times = bot.session.times();
  return {{"started_at", times.started_at},
          {"ended_at", times.ended_at},
          {"runtime", seconds_hms_text(bot.session.session_elapsed())},
          {"careers", quiet_int(statistics["careers_completed"])},
          {"fans", quiet_int(statistics["fans_total"])},
          {"seq", quiet_int(statistics["seq"])}};
}

DynObject career_runner_status(BotControl& bot) {
  DynObject answer = runner_answer(bot);
  // Read from the runner's own "session" inside the answer. The "session" set further down is a
  // separate member at the top level and leaves the runner's untouched.
  DynObject session = session_summary(bot, answer["runner"]["session"]["stats"]);
  const bool finished = answer["runner"]["finished"].truthy();
  answer.set("parked", bot.work.career_paused_check());
  answer.set("rotation", career::trainee_page_data(bot.context));
  answer.set("session", std::move(session));
  answer.set("career_started_at", career::career_clock_started_at(bot.context.settings));
  // A failing account summary must not cost the poll its other parts, so the error stays inside
  // attempt.
  answer.set("account",
             attempt([&] { return accounts::resource_summary(bot.context.accounts, finished); }));
  return answer;
}

// Steering.

DynObject career_pause_route(BotControl& bot) {
  bot.run_state.request_pause();
  DynObject answer = runner_answer(bot);
  // A pause is only requested above, so whether the career is parked is looked up and not assumed.
  answer.set("parked", bot.work.career_paused_check());
  return answer;
}

Reply career_resume_route(BotControl& bot) {
  // Dailies may start while a career is paused, so resuming now would put both to work at once.
  // The check comes before resume(), and a refused call leaves the pause in place.
  if (bot.work.is_registered(control::WorkKind::Dailies)) {
    return failure_detail("Dailies are still running — let them finish before resuming.");
  }
  bot.run_state.resume();
  DynObject answer = runner_answer(bot);
  answer.set("parked", false);
  return answer;
}

DynObject career_stop_route(BotControl& bot) {
  control::run_stop(bot);
  DynObject answer = runner_answer(bot);
  // Copied after the stop, so it shows the gate as the stop left it.
  const roster::BorrowGateState gate = bot.careers.borrow_gate.copy();
  // A cap of 0 in the gate state is shown as the default. "enabled" is the stored setting, not
  // part of the gate state.
  answer.set("borrow_gate", DynObject{{"awaiting", gate.awaiting},
                                      {"used", gate.used},
                                      {"cap", gate.cap != 0 ? gate.cap : kDefaultBorrowCap},
                                      {"override", gate.overridden},
                                      {"enabled", control::borrow_gate_setting_read(bot).enabled}});
  return answer;
}

const RequestModel kBurnClocksRequest{{"burn_clocks", kBool}};

DynObject career_burn_clocks(BotControl& bot, const RouteCall& call) {
  control::burn_clocks_note(bot, call.body(kBurnClocksRequest).flag("burn_clocks"));
  return {{"success", true}, {"runner", bot.careers.launcher.runner_status_at_now()}};
}

// The borrow gate.

DynObject borrow_gate_answer(const BotControl& bot) {
  const roster::BorrowCap setting = control::borrow_gate_setting_read(bot);
  return {{"success", true}, {"enabled", setting.enabled}, {"cap", setting.cap}};
}

DynObject borrow_gate_get(BotControl& bot) {
  const roster::BorrowGateState gate = bot.careers.borrow_gate.copy();
  DynObject answer = borrow_gate_answer(bot);
  // Three sources meet in this answer: the switch and cap from the settings, the day's count from
  // the rental tally, and the waiting and override flags from the live gate.
  answer.update(
      {{"used_today", bot.context.rental_tally.borrows_today(bot.context.rental_tally_path())},
       {"awaiting", gate.awaiting},
       {"override", gate.overridden},
       {"cap_is_verified", false}});
  return answer;
}

// Leaving out "enabled" means false, so a body with a cap alone also switches the gate off.
const RequestModel kBorrowGateRequest{{"enabled", kBool, false}, {"cap", kInt, kDefaultBorrowCap}};

DynObject borrow_gate_set(BotControl& bot, const RouteCall& call) {
  const Fields body = call.body(kBorrowGateRequest);
  const bool enabled = body.flag("enabled");
  const i64 asked = body.integer("cap");
  // 0 asks for the default and anything below 1 is raised to 1: -3 gives 1, 5 stays 5.
  const i64 cap = asked == 0 ? kDefaultBorrowCap : std::max<i64>(asked, 1);
  commit_or_refuse(bot.context.settings,
                   {{"borrow_gate", DynObject{{"enabled", enabled}, {"cap", cap}}}});
  // Only switching off lifts the gate here; a new cap or switching on changes just the setting.
  if (!enabled) control::borrow_gate_lift(bot);
  // Read back from the settings, so the caller sees the adjusted cap and not the number it sent.
  return borrow_gate_answer(bot);
}

const RequestModel kBorrowConfirmRequest{{"decision", kText, "continue"}};

Reply borrow_confirm_route(BotControl& bot, const RouteCall& call) {
  using enum control::BorrowDecision;
  // Case and surrounding blanks do not matter: " Stop " counts as "stop", and the reply repeats
  // the cleaned word.
  const std::string word = to_lower(py_strip(call.body(kBorrowConfirmRequest).text("decision")));
  if (!is_one_of(word, "continue", "stop")) {
    return failure_detail("decision must be 'continue' or 'stop'");
  }
  // The word is known to be one of the two by now, so anything but "stop" means continue. False
  // means that no wait was there to answer.
  if (!control::borrow_confirm(bot, word == "stop" ? Stop : Continue)) {
    return failure_detail("The loop is not waiting on the borrow limit - nothing to confirm.");
  }
  return DynObject{{"success", true}, {"decision", word}};
}

}  // namespace

void add_runner_routes(RouteTable& table, BotControl& bot) {
  table.add(Dialect::Career, std::ref(bot),
            {ROUTE(GET, "/api/career/runner", career_runner_status),
             ROUTE(POST, "/api/career/runner/pause", career_pause_route),
             ROUTE(POST, "/api/career/runner/resume", career_resume_route),
             ROUTE(POST, "/api/career/runner/stop", career_stop_route),
             ROUTE(POST, "/api/career/runner/burn_clocks", career_burn_clocks),
             ROUTE(GET, "/api/career/borrow-gate", borrow_gate_get),
             ROUTE(POST, "/api/career/borrow-gate", borrow_gate_set),
             ROUTE(POST, "/api/career/borrow-confirm", borrow_confirm_route)});
}

}  // namespace velmor::web
