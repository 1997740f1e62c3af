/*
 * Passes a banked session on to the recorder and the notifier. The history and digest steps are
 * thin calls; the report step tries the career report first and falls back to a plain session
 * report.
 */
#include "control/session/it_banked_session.h"

#include "control/bot_control.h"
#include "core/log/log.h"
#include "core/value/value.h"
#include "services/notifications/notifier.h"
#include "services/reports/career_report.h"
#include "services/reports/it_session_reports.h"

namespace velmor::control {

namespace {
constexpr Logger kNotify("notify");
}

bool it_run_history(BotControl& control, const DynValue& report) {
  return control.recorder.record_banked_session(report);
}

void it_complete_notify(BotControl& control) {
  if (control.notifier) services::career_complete_notify(*control.notifier);
}

// The career report ends the work only when a summary exists and its sending throws no Error. An
// empty summary or an Error leads on to the plain report below.
void it_career_report(services::Notifier& notifier, const DynValue& report, std::string_view preset,
                      i64 session_limit) {
  const services::ReportHooks& host = *notifier.host;
  try {
    if (auto summary = services::it_career_summary(report, preset, session_limit, host)) {
      services::career_complete_report(notifier, *summary);
      return;
    }
  } catch (const Error& error) {
    kNotify.info("IT career report could not be built: {}", error.message());
  }
  try {
    // Throwing here hands a report that is no object to the catch below, so it ends as a debug
    // line.
    if (!report.is_object()) throw py_attribute_error(report, "get");
    std::string trainee =
        host.trainee_name(report["card_id"].truthy() ? report["card_id"] : DynValue());
    if (trainee.empty()) trainee = "Unknown";
    const i64 scenario_id = report["scenario_id"].truthy() ? py_int(report["scenario_id"]) : 0;
    std::string scenario = host.scenario_display_name(DynValue(scenario_id));
    if (scenario.empty()) scenario = "Independent Training";
    const DynValue message = services::it_session_report(report, trainee, scenario,
                                                         notifier.sender->services().wall_now());
    // When this answers false, webhook_career_report is called in its place.
    if (!services::send_report_message(notifier, message, true, "career_complete")) {
      services::webhook_career_report(notifier);
    }
  } catch (const Error& error) {
    kNotify.debug("IT banked report failed: {}", error.message());
  }
}

}  // namespace velmor::control
