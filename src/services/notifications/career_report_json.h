// The JSON form of every webhook message, for targets that take JSON: schema "velmor.career",
// version 1, the event, the time, the program and the tags, and the career data without the
// members of switched-off sections.
#pragma once

#include <string>
#include <string_view>

#include "services/notifications/notify_settings.h"

namespace velmor::services {

inline constexpr std::string_view kCareerReportSchema = "velmor.career";
inline constexpr int kCareerReportVersion = 1;

DynObject career_report_json_build(std::string_view event, const DynValue& career,
                                   const NotifySettings& settings, std::string_view version,
                                   double now);

// The JSON form of a message that carries no career, such as an event notice or an alert: the
// envelope of `report` with the message's title, text and details in place of "career".
DynObject notice_report_json(DynObject report, std::string_view title, std::string_view message,
                             DynObject data);

// YYYY-MM-DDTHH:MM:SSZ; a time that is not finite counts as 0.
std::string utc_iso_seconds(double seconds);

}  // namespace velmor::services
