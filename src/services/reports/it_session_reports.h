// The reports of a banked Independent Training session: the full career report, when the session
// report carries the trained career's summary, and the plain chat message otherwise.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "services/notifications/report_hooks.h"
#include "services/reports/report_message.h"

namespace velmor::services {

// Nothing when the session report has no career summary; throws when a figure doesn't read.
std::optional<CareerReportInput> it_career_summary(const DynValue& session_report,
                                                   std::string_view preset, i64 total_runs,
                                                   const ReportHooks& host);

// "Focus speed", "turf", "30 TP": the parts of the session's setup that were set.
std::vector<std::string> it_setup_parts(const DynValue& session_report);

// int(object[key] or 0); throws what int() throws.
i64 dict_int_or_zero(const DynValue& object, std::string_view key);

// {"embeds": [the "Independent Training banked" embed]}; throws when a figure doesn't read.
DynValue it_session_report(const DynValue& session_report, std::string_view trainee,
                           std::string_view scenario, double now);

}  // namespace velmor::services
