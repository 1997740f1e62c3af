// The chat embed of a finished career: its summary fields, the session's times and ranking, the
// day's fans, racing, skills, deck and sparks, and the career's race tallies and one-line summary.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/value/dyn_value.h"
#include "services/reports/report_catalog.h"

namespace velmor::services {

struct SessionTimes {
  std::optional<std::string> start_text;
  std::optional<std::string> runtime_text;
  std::optional<std::string> end_text;
};

struct CareerEmbedInput {
  std::string icon_file;  // the attached picture that the thumbnail and footer show
  std::optional<std::string> grade_label;
  std::optional<std::string> ranking_text;
  std::optional<SessionTimes> session_times;
  std::optional<DynValue> sparks;  // in place of the report's own "sparks"
  std::optional<DynValue> daily_fans;
  std::shared_ptr<const ReportCatalog> catalog;
  double timestamp = 0;
};

struct CareerTallies {
  std::optional<i128> races_entered;
  std::optional<i128> wins;
  std::optional<i128> g1_wins;
  std::string summary_line;
  std::string grade;
};

struct CareerEmbedResult {
  std::optional<CareerTallies> tallies;  // only for the full form
  DynValue embed;
};

// The full form when the report has a "card_id" or "stats", else the short one. Throws for report
// values that cannot be shown (see the sections).
CareerEmbedResult career_report_embed(const DynValue& report, const CareerEmbedInput& input);

}  // namespace velmor::services
