// What the schedule's route files share.
#pragma once

#include <string>

#include "core/value/dyn_value.h"
#include "web/routing/route_table.h"
#include "web/schedule/schedule_routes.h"

namespace velmor::web {

// The stored configuration, or the default one when it cannot be read.
DynValue schedule_config_or_default(schedule::ScheduleHost& host);

void add_schedule_template_routes(RouteTable& table, const ScheduleRoutesContext& context);

}  // namespace velmor::web
