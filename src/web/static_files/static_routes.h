// The routes of the dashboard's scripts, styles and images.
#pragma once

#include "platform/files.h"

namespace velmor::web {

class RouteTable;

void add_static_routes(RouteTable& table, const Path& program_folder);

}  // namespace velmor::web
