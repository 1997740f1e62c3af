// How strongly each character profile may steer a career.
#pragma once

#include "platform/files.h"

namespace velmor::web {

class RouteTable;

struct ProfileModeRoutesContext {
  Path runtime_folder;
};

void add_profile_mode_routes(RouteTable& table, ProfileModeRoutesContext context);

}  // namespace velmor::web
