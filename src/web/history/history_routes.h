// What has been played: the run history, its statistics and sessions, the best runs, and the
// decisions of the latest career.
#pragma once

#include "career/records/run_files.h"

namespace velmor {
class Clock;
}
namespace velmor::career {
class RunState;
}
namespace velmor::services {
class RunHistoryStore;
}

namespace velmor::web {

class RouteTable;

struct HistoryRoutesContext {
  const services::RunHistoryStore& history;
  const career::RunState& run_state;
  career::RunFiles run_files;
  const Clock& clock;
};

void add_history_routes(RouteTable& table, HistoryRoutesContext context);

}  // namespace velmor::web
