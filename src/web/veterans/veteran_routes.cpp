/*
 * Registers the three POST routes under /api/veterans in the Core dialect. The handlers that take
 * input check the body against a record first, then pass its values to the control layer and
 * return its Reply as it is.
 */
#include "web/veterans/veteran_routes.h"

#include "control/veterans/veteran_actions.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

// Holds a reference, so the bot has to outlive the routes.
struct Context {
  control::BotControl& bot;
};

// "ids" is required but its items are of any type, so a mixed list passes here and reaches the
// action unchecked. Leaving out "lock" means true.
const RequestModel kLockRequest{{"ids", kList}, {"lock", kBool, true}, {"icon_type", kInt, 0}};
const RequestModel kDeleteRequest{{"ids", kList}};

Reply list_veterans(const Context& context) { return control::veterans_list(context.bot); }

Reply lock_veterans(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kLockRequest);
  return control::veterans_lock(context.bot, body["ids"].items(), body.flag("lock"),
                                body.integer("icon_type"));
}

Reply delete_veterans(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kDeleteRequest);
  return control::veterans_delete(context.bot, body["ids"].items());
}

}  // namespace

void add_veteran_routes(RouteTable& table, control::BotControl& bot) {
  table.add(Dialect::Core, Context{bot},
            {ROUTE(POST, "/api/veterans/list", list_veterans),
             ROUTE(POST, "/api/veterans/lock", lock_veterans),
             ROUTE(POST, "/api/veterans/delete", delete_veterans)});
}

}  // namespace velmor::web
