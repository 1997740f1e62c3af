// The saved game accounts: the accounts page, saving, deleting and checking an account, and the
// switch, reach and visit jobs with their status.
#pragma once

#include <functional>

#include "core/value/dyn_value.h"

namespace velmor::control {
struct AccountJobs;
}

namespace velmor::web {

class RouteTable;

struct AccountsRoutesContext {
  control::AccountJobs& jobs;
  // The finished careers of all accounts, oldest first.
  std::function<DynArray()> career_records;
};

void add_accounts_routes(RouteTable& table, AccountsRoutesContext context);

}  // namespace velmor::web
