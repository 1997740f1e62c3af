// Signing in to Steam and to the game, the session, and the dashboard's selection.
#pragma once

#include <string>

namespace velmor::control {
struct SignInHost;
}

namespace velmor::web {

class RouteTable;

struct SignInRoutesContext {
  control::SignInHost& host;
  std::string profile_name;
};

void add_sign_in_routes(RouteTable& table, SignInRoutesContext context);

}  // namespace velmor::web
