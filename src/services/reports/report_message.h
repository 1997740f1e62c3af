// Everything that goes out for one finished career: the chat body (the report embed, the pings and
// the one-line summary), the run record of the JSON form, and what its pictures are drawn from.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "services/notifications/notify_settings.h"
#include "services/notifications/report_hooks.h"
#include "services/reports/career_embed.h"

namespace velmor::services {

struct CareerReportInput {
  DynValue report;
  DynValue career_summary;
  std::string preset;
  DynArray extra_fields;  // after the embed's own
  std::optional<std::string> ranking_text;
  std::optional<std::string> title;  // in place of the embed's
  std::optional<SessionTimes> session_times;
  DynValue run;
  std::optional<DynValue> deck_record;  // nothing: the host's record of the current run
  std::optional<DynValue> daily_fans;
};

struct CareerReportMessage {
  DynValue payload;
  DynValue run_record;
  DynValue card_id;
  DynValue deck;
  DynValue friend_card_id;
};

// The name of the logo that every report carries.
inline constexpr std::string_view kReportIcon = "webhook-logo.png";

// `sections` is nothing when the settings could not be read. Throws for a deck record that is no
// object, a rank score that int() refuses, and the failures of the embed and the run record.
CareerReportMessage spark_notices(const CareerReportInput& input, const ReportHooks& host,
                                  std::shared_ptr<const ReportCatalog> catalog,
                                  const std::optional<SectionSwitches>& sections, double now);

}  // namespace velmor::services
