// The flat record of a finished career that targets of the JSON form receive as its "career":
// trainee, card, scenario, preset, grade, stats, sparks, skills, races, deck and timings.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"
#include "services/notifications/report_hooks.h"

namespace velmor::services {

struct RaceCounts {
  std::optional<i128> races_entered;
  std::optional<i128> wins;
  std::optional<i128> g1_wins;
};

struct RunRecordInput {
  std::optional<RaceCounts> counts;  // the report embed's tallies
  std::string preset;
  std::optional<std::string> grade_text;
  std::optional<DynValue> factor_info;  // factor details already looked up
  DynValue career_summary;
  DynValue run;  // "run_id", "total_run_time", "career_seconds"
  DynValue report;
  std::optional<DynValue> deck_info;  // nothing: the host's record of the current run
};

// The 25 members in their fixed order. Throws for values that list() or int() refuses and for a
// deck record that is no object.
DynValue career_run_record_build(const RunRecordInput& input, const ReportHooks& host, double now);

}  // namespace velmor::services
