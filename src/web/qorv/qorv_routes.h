// The dashboard's window on the Qorv community site: trainers, club fan trackers, parents, the
// banner timeline and the site's rating and deck tools. A failure of the site or of its key is
// told inside a 200 reply; the log holds the reason.
#pragma once

namespace velmor::services {
class QorvClient;
}

namespace velmor::web {

class RouteTable;

void add_qorv_routes(RouteTable& table, services::QorvClient& client);

}  // namespace velmor::web
