// The models routes: the engine of each learned scenario, its tuned model files, and the catalogue
// of trainees, sparks and support cards. The dashboard serves them below "/strategy-tester",
// behind a gate that lets only their own six methods and paths through.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"
#include "engines/scenario/scenario_engine.h"
#include "platform/files.h"
#include "web/routing/route_table.h"

namespace velmor::engines {
class EngineRuntime;
}

namespace velmor::web {

inline constexpr std::string_view kStrategyTesterPrefix = "/strategy-tester";

struct CatalogEntry {
  Path master_mdb;
  std::shared_ptr<const DynValue> document;
};

struct ModelsState {
  // The runtime folder, which holds "models".
  Path data_folder;
  std::shared_ptr<engines::EngineRuntime> runtime;
  // The Grand Live engine's data, found afresh; nothing when there is none.
  std::function<std::optional<engines::EngineSources>()> engine_data_locate;
  // True while a career loop or an Independent Training session runs.
  std::function<bool()> run_active;
  Guarded<std::optional<CatalogEntry>> catalog_cache;

  Path models_folder() const;
};

void models_routes(RouteTable& table, std::shared_ptr<ModelsState> state);

// The tuned model files that the models list shows, for the diagnostics:
// {"available": true, "files": {"<scenario>/<file>": {"exists", "size_bytes"[, "record_count"]}}},
// with the setups a readable file carries as its records; or {"available": false, "error": why}
// when the models cannot be listed.
DynValue models_inventory(ModelsState& state);

// The models route of a request below the prefix, or 404 {"detail": "Not Found"} for anything
// else there; nothing for a request outside it.
std::optional<Reply> strategy_tester_answer(const RouteTable& table, const Request& request);

}  // namespace velmor::web
