/*
 * Answers the catalogue request from a cached document when the located master.mdb path matches
 * the cached one, and otherwise reads the catalogue and caches it. Engine data that cannot be
 * located gives 409, and a failed read gives 500.
 */
#include "core/log/log.h"
#include "engines/catalog/card_catalogue.h"
#include "web/models/model_routes_parts.h"
#include "web/models/models_reply.h"

namespace velmor::web {
namespace {

constexpr Logger kLog("api");

// Compares the spelling only, without touching the disk: "a/./b" equals "a/b", but a link and its
// target differ.
bool same_path(const Path& a, const Path& b) {
  return a.lexically_normal() == b.lexically_normal();
}

}  // namespace

// The catalogue is read once per master.mdb path: a file changed in place keeps its document
// until another path replaces it.
Reply get_catalog(ModelsState& state) {
  std::optional<engines::EngineSources> sources;
  try {
    sources = (state.engine_data_locate ? state.engine_data_locate() : std::nullopt);
  } catch (const std::exception& crash) {
    kLog.error("get_catalog failed: the route's worker failed: {}", crash.what());
  }
  if (!sources) return models_error_reply(409, "the engine data was not found");
  {
    // The inner scope releases the lock before the slow read and the store below. Two early
    // requests may therefore both read, and the later store stays.
    const auto cache = state.catalog_cache.lock();
    if (*cache && same_path((*cache)->master_mdb, sources->master_mdb)) {
      return models_json_reply(200, *(*cache)->document);
    }
  }
  const Path master_mdb = sources->master_mdb;
  try {
    auto document = engines::catalog_read(*sources);
    // Returning before the store keeps failures out of the cache, so the next request tries again.
    if (!document) return models_error_reply(500, document.error());
    auto shared = std::make_shared<const DynValue>(std::move(document).value());
    state.catalog_cache.store(CatalogEntry{master_mdb, shared});
    return models_json_reply(200, *shared);
  } catch (const std::exception& crash) {
    kLog.error("catalog_read failed: the route's worker failed: {}", crash.what());
    return models_error_reply(500, "reading the names stopped");
  }
}

}  // namespace velmor::web
