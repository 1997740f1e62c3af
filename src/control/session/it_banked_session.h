// What the program does with each banked Independent Training session: it files it in the run
// history and the day's fans, lets the weekly digest go out when due, and sends its report.
#pragma once

#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::services {
struct Notifier;
}

namespace velmor::control {

struct BotControl;

// Files the session; false when the history holds its run already. Throws when it can't be filed.
bool it_run_history(BotControl& control, const DynValue& report);
// The weekly digest, when it is due.
void it_complete_notify(BotControl& control);
// The career report when the session carries its career summary, else the plain session report.
// Never throws: a report that can't be made or sent is a log line.
void it_career_report(services::Notifier& notifier, const DynValue& report, std::string_view preset,
                      i64 session_limit);

}  // namespace velmor::control
