// The report of a finished career, from the career loop to the webhook queue: the career is filed,
// the weekly digest goes out when it is due, and the report follows.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"
#include "services/notifications/notifier.h"
#include "services/reports/report_message.h"

namespace velmor::services {

// Files the career with the host, posts the digest when due, then builds and queues the report.
// Throws Error when the status cannot be read into a report, or the report cannot be queued; the
// career stays filed.
void career_report_send(Notifier& notifier, i64 runs_completed, i64 total_runs,
                        std::string_view preset, const DynValue& status);

// Builds and queues the report of `input` for "career_complete", with its pictures; when nothing
// was queued, logs why once. Throws Error as `spark_notices` and `send_report_message` do.
void career_complete_report(Notifier& notifier, const CareerReportInput& input);

// Posts the weekly digest when a week has passed since the last one went out. Never throws: a
// digest that cannot be made or sent is one log line.
void career_complete_notify(Notifier& notifier);

// Logs, once per reason until the loop's next stop, why a career report reached no webhook.
void webhook_career_report(Notifier& notifier);

}  // namespace velmor::services
