/*
 * Binds the decision's cache to one world model and turn, and drops what a change of either makes
 * stale.
 */
#include "engines/gm_state/feature_cache.h"

namespace velmor::engines {

GmFeatureCache gm_feature_cache_for(const GmWorldModel* world, i64 turn) {
  GmFeatureCache cache;
  cache.world = world;
  cache.turn = turn;
  return cache;
}

void gm_feature_cache_rebind(GmFeatureCache& cache, const GmWorldModel* world, i64 turn) {
  // A null world never counts as a match, so each such rebind starts from nothing.
  if (world == nullptr || cache.world != world) {
    cache.races.clear();
    cache.year_end.reset();
    cache.finale.reset();
    cache.last_skills.reset();
    cache.world = world;
    cache.turn = turn;
    return;
  }
  if (cache.turn != turn || cache.races.size() > kGmRaceCacheLimit) {
    cache.races.clear();
    cache.turn = turn;
  }
}

}  // namespace velmor::engines
