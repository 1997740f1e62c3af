/*
 * Maps a banked report onto the member names that career records use, so the history can list both
 * kinds with the same code. Who and when come from the context, the results from the report. The
 * mode set here is what the session views go by to leave these records out.
 */
#include "services/history/it_run_record.h"

#include "core/value/value.h"

namespace velmor::services {

DynValue it_run_record_build(const DynValue& banked_report, const ItRunContext& context) {
  if (!banked_report.is_object()) throw py_attribute_error(banked_report, "get");
  const DynValue& report = banked_report;
  DynValue stats = DynObject{};
  for (const char* stat : {"speed", "stamina", "power", "guts", "wiz"})
    stats.set(stat, report[stat]);
  DynValue record = DynObject{};
  record.set("ts", context.stamp);
  record.set("run_id", report["run_id"]);
  record.set("profile", context.profile);
  record.set("mode", "independent");
  record.set("account", context.account);
  record.set("account_label", context.account_label);
  record.set("preset", report["preset"]);
  record.set("scenario_id", report["scenario_id"]);
  // Calling an empty std::function throws, so without one the trainee is stored as empty text.
  record.set("trainee",
             context.trainee_name_of ? context.trainee_name_of(report["card_id"]) : std::string());
  record.set("grade", report["grade"]);
  record.set("rank_score", report["rank_score"]);
  record.set("fans", report["fans"]);
  record.set("career_seconds", report["session_seconds"]);
  record.set("stats", std::move(stats));
  record.set("skill_points", report["skill_points"]);
  // Renamed from the report's own terms, because the history rows read skill_count and race_count.
  record.set("skill_count", report["skills_bought"]);
  record.set("race_count", report["races_accepted"]);
  record.set("card_id", report["card_id"]);
  return record;
}

}  // namespace velmor::services
