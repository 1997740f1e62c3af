#include "web/update/update_routes.h"

#include "core/scope_exit.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

DynObject refusal(std::string_view text) {
  return {{"success", false}, {"detail", std::string(text)}};
}

services::RestartMode restart_mode_of(const RouteCall& call) {
  const Fields query = call.parameters({{"auto_restart", nullable(kBool)}});
  const DynValue body = call.body_object_or_empty();
  const DynValue& from_query = query["auto_restart"];
  const DynValue& asked = from_query.is_null() ? body["auto_restart"] : from_query;
  if (asked.is_null()) return services::RestartMode::BySetting;
  return asked.truthy() ? services::RestartMode::Now : services::RestartMode::Never;
}

// One version change at a time, none over a build that waits, and a reply that leaves one
// waiting marks it so.
DynObject version_change(const UpdateRoutesContext& context, std::string_view busy_text,
                         const std::function<DynValue()>& run) {
  if (context.work_running()) return refusal(busy_text);
  VersionChangeFlags& flags = *context.flags;
  if (flags.build_waits_for_restart) {
    return refusal(
        "A new version is already installed and waits for a restart. Restart Velmor first, then "
        "try again.");
  }
  if (flags.update_busy.exchange(true)) return refusal("An update is already in progress.");
  const ScopeExit done([&flags] { flags.update_busy = false; });
  DynValue reply = run();
  if (services::reply_needs_restart(reply)) flags.build_waits_for_restart = true;
  return std::move(*reply.as_object());
}

DynObject apply_update(const UpdateRoutesContext& context, const RouteCall& call) {
  const services::RestartMode mode = restart_mode_of(call);
  return version_change(context, "Stop the bot before updating.",
                        [&] { return context.install_run(mode); });
}

DynObject rollback_update(const UpdateRoutesContext& context, const RouteCall&) {
  return version_change(context, "Stop the bot before switching versions.", context.rollback_run);
}

}  // namespace

void add_update_routes(RouteTable& table, UpdateRoutesContext context) {
  table.add(Dialect::Core, std::move(context),
            {
                ROUTE(POST, "/api/update/apply", apply_update),
                ROUTE(POST, "/api/update/rollback", rollback_update),
            });
}

}  // namespace velmor::web
