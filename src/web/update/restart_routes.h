// POST /api/restart and /api/restart-elevated: a new copy of the program starts, then this one
// ends; refused while work runs that the restart would abandon, unless forced.
#pragma once

#include "services/update/program_restart.h"

namespace velmor::web {

class RouteTable;

void add_restart_routes(RouteTable& table, services::ProgramRestart& restart);

}  // namespace velmor::web
