// GET /api/stats/careers: every recorded run, for the statistics view.
#pragma once

namespace velmor::services {
class RunHistoryStore;
}

namespace velmor::web {

class RouteTable;

void add_statistics_route(RouteTable& table, const services::RunHistoryStore& history);

}  // namespace velmor::web
