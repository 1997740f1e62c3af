// The signed-in account's TP, carats and drinks, and refilling its TP.
#pragma once

namespace velmor::accounts {
struct AccountSystem;
}

namespace velmor::control {
class WorkRegistry;
}

namespace velmor::web {

class RouteTable;

struct ResourcesRoutesContext {
  accounts::AccountSystem& accounts;
  const control::WorkRegistry& work;
};

void add_resources_routes(RouteTable& table, ResourcesRoutesContext context);

}  // namespace velmor::web
