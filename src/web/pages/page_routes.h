// The routes of the dashboard page itself: the page, its scoped style sheet and its build stamp.
#pragma once

#include <string>

#include "platform/files.h"

namespace velmor::web {

class RouteTable;

// The page learns the guard's launch token from its <meta name="velmor-launch" content="...">.
void add_page_routes(RouteTable& table, const Path& program_folder, std::string launch_token);

}  // namespace velmor::web
