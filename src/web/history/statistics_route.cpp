/*
 * Registers one route whose handler reads the recorded runs and computes their statistics whenever
 * it is called, keeping no result itself.
 */
#include "web/history/statistics_route.h"

#include "services/history/career_statistics.h"
#include "services/history/run_history.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

// Holds only a reference, so the store must outlive the route.
struct StatisticsContext {
  const services::RunHistoryStore& history;
};

DynValue career_stats_worker(const StatisticsContext& context) {
  return services::career_statistics(context.history.career_runs_read());
}

}  // namespace

void add_statistics_route(RouteTable& table, const services::RunHistoryStore& history) {
  table.add(Dialect::Data, StatisticsContext{history},
            {ROUTE(GET, "/api/stats/careers", career_stats_worker)});
}

}  // namespace velmor::web
