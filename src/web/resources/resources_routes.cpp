/*
 * Answers the two TP routes: one reads the balance of the signed-in account, the other refills it.
 * Both answer "Not logged in" without a session, but they ask in different ways: the status route
 * holds the client's lock while it reads, whereas the refill only asks whether a session is
 * present or busy and leaves the rest to accounts::tp_refill.
 */
#include "web/resources/resources_routes.h"

#include "accounts/account_system.h"
#include "accounts/resources/tp_balance.h"
#include "control/registry/work_registry.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

const RequestModel kRecoverTpRequest{
    {"amount", kInt, game::kTpPerRefill}, {"to_full", kBool, false}, {"source", kText, "auto"}};

Reply not_logged_in_reply() { return failure_detail("Not logged in"); }

Reply resources_status(const ResourcesRoutesContext& context) {
  game::GameClient& client = context.accounts.game.client;
  // Taken before the sign-in check and held until the reply is built, so that the check and the
  // reading see the same locked session.
  const auto session = client.lock();
  if (!client.session_is_signed_in()) return not_logged_in_reply();
  return accounts::tp_balance(session->resources);
}

Reply recover_tp(const ResourcesRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kRecoverTpRequest);
  if (!context.accounts.game.client.session_present_or_busy()) return not_logged_in_reply();
  if (context.work.work_busy_check({.allow_while_paused = true})) {
    return failure_detail(context.work.work_refusal_text("refilling TP"));
  }
  return accounts::tp_refill(context.accounts, {.amount = body.integer("amount"),
                                                .to_full = body.flag("to_full"),
                                                .source = body.text("source")});
}

}  // namespace

void add_resources_routes(RouteTable& table, ResourcesRoutesContext context) {
  table.add(Dialect::Core, context,
            {ROUTE(GET, "/api/resources/status", resources_status),
             ROUTE(POST, "/api/resources/recover-tp", recover_tp)});
}

}  // namespace velmor::web
