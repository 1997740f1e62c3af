/*
 * Loads the planner's document and race rows from a folder and keeps one result for the whole run.
 * The options check triggers that load through planner_data, which reads the environment variable
 * and hands the folder to planner_data_read. File and JSON errors become a Failure that names the
 * path, so callers test the Outcome instead of catching these exceptions.
 */
#include "engines/gm_planner/planner_data.h"

#include <fmt/core.h>

#include <cstdlib>
#include <system_error>

#include "core/files/files.h"
#include "core/json/json.h"

namespace velmor::engines {
namespace {

constexpr char kVariable[] = "VELMOR_GM_PLANNER_DATA";

// The two files of the planner folder; their names are put together here.
std::string planner_file(std::string_view part) { return fmt::format("gm_planner_{}.json", part); }

Outcome<DynValue> planner_json(const Path& path) {
  std::string text;
  try {
    text = read_text_file(path);
  } catch (const OsError& error) {
    // A system error carries a code, which is turned into the platform's message text; other
    // errors bring their own.
    return Failure{fmt::format("live rules: {}: {}", path.string(),
                               std::error_code(error.code(), std::generic_category()).message())};
  } catch (const Error& error) {
    return Failure{fmt::format("live rules: {}: {}", path.string(), error.message())};
  }
  try {
    return json_loads_value(text);
  } catch (const Error& error) {
    return Failure{fmt::format("live rules: {}: {}", path.string(), error.message())};
  }
}

// The one-time initialiser of the run's planner data.
Outcome<PlannerData> planner_data_dir() {
  const char* named = std::getenv(kVariable);
  if (named == nullptr) {
    return Failure{
        "live rules: no planner data folder (set_planner_data_dir or VELMOR_GM_PLANNER_DATA)"};
  }
  return planner_data_read(Path(named));
}

}  // namespace

Outcome<PlannerData> planner_data_read(const Path& named_folder) {
  const std::string rows_name = planner_file("races");
  // Only the race rows file decides the folder. If it is in neither place, "data" is chosen and
  // later errors name paths there.
  const Path folder = path_exists(named_folder / rows_name) ? named_folder : named_folder / "data";
  // The document is read first, so its error is the one reported when both files are bad.
  auto document = planner_json(folder / planner_file("document"));
  if (!document) return document.failure();
  const Path rows_path = folder / rows_name;
  auto rows = planner_json(rows_path);
  if (!rows) return rows.failure();
  if (!rows->is_array()) {
    return Failure{fmt::format("live rules: {}: not a list of race rows", rows_path.string())};
  }
  return PlannerData{.race_rows = {rows->items().begin(), rows->items().end()},
                     .document = std::move(document).value()};
}

const Outcome<PlannerData>& planner_data() {
  // The static is initialised once, even with several threads calling, so changing the variable
  // afterwards has no effect.
  static const Outcome<PlannerData> data = planner_data_dir();
  return data;
}

Outcome<LiveRulesOptions> live_rules_data_check(LiveRulesOptions options) {
  if (options.mode != 1 || !options.live) return options;
  const Outcome<PlannerData>& data = planner_data();
  if (!data) return data.failure();
  return options;
}

}  // namespace velmor::engines
