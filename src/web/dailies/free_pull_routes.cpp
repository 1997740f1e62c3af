// The free pull and story-event defaults of the dailies, read and changed from the dashboard.
#include <algorithm>

#include "activities/dailies/free_pull_settings.h"
#include "core/json/json.h"
#include "web/dailies/dailies_routes.h"
#include "web/http/reply.h"
#include "web/routing/route_table.h"
#include "web/settings/settings_commit.h"

namespace velmor::web {
namespace {

// Holds a reference only, so the settings store must outlive the route table this context is moved
// into.
struct Context {
  SettingsStore& settings;
};

// Takes a new snapshot on each call. The POST route calls it after its commit, so the caller gets
// back the settings as they are read from the store, not an echo of the request.
DynObject free_pull_settings_reply(const Context& context) {
  const activities::FreePullSettings read =
      activities::free_pull_settings_read(*context.settings.snapshot());
  return {{"success", true},
          {"free_pulls", read.free_pulls},
          {"free_pulls_off", DynArray(read.free_pulls_off.begin(), read.free_pulls_off.end())},
          {"event_chores", read.event_chores},
          {"event_spin_all", read.event_spin_all}};
}

DynObject dailies_free_pulls(const Context& context) { return free_pull_settings_reply(context); }

// All or nothing: one item that is not an integer of at least 1 rejects the whole list. Repeats
// are dropped and the first place is kept, so [7, 7, 9] gives [7, 9] and [7, 0] gives nothing.
std::optional<DynArray> banner_ids_of(const DynValue& value) {
  const DynArray* listed = value.as_array();
  if (!listed) return std::nullopt;
  DynArray ids;
  for (const DynValue& banner : *listed) {
    const std::optional<i64> id = banner.is_int() ? banner.as_int() : std::nullopt;
    if (!id || *id < 1) return std::nullopt;
    if (std::find(ids.begin(), ids.end(), banner) == ids.end()) ids.push_back(*id);
  }
  return ids;
}

// Every member is checked before anything is committed, so one bad value leaves all settings as
// they were. A member that is absent from the body is left out of `changes`, which makes partial
// updates possible.
Reply dailies_free_pulls_set(const Context& context, const RouteCall& call) {
  const std::optional<DynValue> body = try_json_loads(call.request().body);
  if (!body || !body->is_object()) return failure_detail("expected a JSON object");
  DynObject changes;
  for (const std::string_view key : {"free_pulls", "event_chores", "event_spin_all"}) {
    if (!body->as_object()->contains(key)) continue;
    if (!(*body)[key].is_bool()) return failure_detail(std::string(key) + " must be true or false");
  }
  // Tells a list that was not sent from one that was sent empty: an empty list is valid and is
  // stored as such.
  std::optional<DynArray> off;
  if (body->as_object()->contains("free_pulls_off")) {
    off = banner_ids_of((*body)["free_pulls_off"]);
    if (!off) return failure_detail("free_pulls_off must be a list of banner ids");
  }
  if (body->as_object()->contains("free_pulls")) changes.set("free_pulls", (*body)["free_pulls"]);
  if (off) changes.set("free_pulls_off", std::move(*off));
  for (const std::string_view key : {"event_chores", "event_spin_all"}) {
    if (body->as_object()->contains(key)) changes.set(key, (*body)[key]);
  }
  // A config.json that cannot be written is answered as the failure, with nothing changed.
  commit_or_refuse(context.settings, changes);
  return free_pull_settings_reply(context);
}

}  // namespace

void add_free_pull_routes(RouteTable& table, SettingsStore& settings) {
  table.add(Dialect::Career, Context{settings},
            {ROUTE(GET, "/api/dailies/free_pulls", dailies_free_pulls),
             ROUTE(POST, "/api/dailies/free_pulls", dailies_free_pulls_set)});
}

}  // namespace velmor::web
