/*
 * Serves the looping settings and the preview from one shared context. The preview is handed the
 * dry-run slot and the settings change reads the same slot, which ties switching on the freeing of
 * veterans to a preview made before it. The slot starts empty and lives in memory only, so a
 * restart calls for a new preview.
 */
#include "web/looping/looping_routes.h"

#include <cmath>

#include "core/settings/settings_store.h"
#include "core/time/clock.h"
#include "roster/looping/succession_settings.h"
#include "web/looping/looping_settings_reply.h"
#include "web/routing/route_table.h"
#include "web/settings/settings_commit.h"

namespace velmor::web {
namespace {

// Shared between the routes rather than copied for each: with separate copies, the settings change
// would look into a slot that the preview does not fill.
struct Context {
  SettingsStore& settings;
  Clock& clock;
  LoopingPreviewSources preview;
  DryRunSlot last_dry_run;
};

// Whole Unix seconds; 0 for a clock before 1970.
i64 now_seconds(const Clock& clock) {
  const double now = clock.now();
  return now > 0 ? static_cast<i64>(std::floor(now)) : 0;
}

DynValue get_looping_settings(Context& context) {
  return looping_settings_reply(roster::looping_settings_read(*context.settings.snapshot()));
}

DynValue set_looping_settings(Context& context, const RouteCall& call) {
  const DynValue body = call.body_object();
  const i64 now = now_seconds(context.clock);
  // Copies the dry run out and releases the lock at the end of this statement, so the lock is not
  // held while the settings store is edited.
  const auto last_dry_run = *context.last_dry_run.lock();
  // Merged on what is stored at this moment, so that a loop record saved meanwhile stays.
  edit_or_refuse(context.settings, [&](DynObject& settings) {
    settings.set("account_looping",
                 looping_settings_merge(settings.find("account_looping"), body, now, last_dry_run));
  });
  return get_looping_settings(context);
}

DynValue get_looping_preview(Context& context) {
  return loop_preview_build(context.preview, *context.settings.snapshot(), context.last_dry_run,
                            now_seconds(context.clock));
}

}  // namespace

void add_looping_routes(RouteTable& table, LoopingRoutesContext context) {
  table.add_shared(
      Dialect::Automation,
      std::make_shared<Context>(context.settings, context.clock, std::move(context.preview)),
      {ROUTE(GET, "/api/settings/looping", get_looping_settings),
       ROUTE(POST, "/api/settings/looping", set_looping_settings),
       ROUTE(GET, "/api/looping/preview", get_looping_preview)});
}

}  // namespace velmor::web
