/*
 * Turns a request's trainee selections into groups, runs them through the roster's AUTO-preset
 * code and replies with what was created, updated or skipped. The generate and re-optimize routes
 * keep one order: read the body, require a synced dashboard, claim the single run slot, then
 * choose groups and work through them. The plan route shares the first two steps but makes no
 * claim. All routes use one Context, where a run writes its progress and the progress route reads
 * it from another request.
 */
#include "web/presets/auto_preset_routes.h"

#include <mutex>

#include "roster/auto_presets/auto_preset_parents.h"
#include "roster/auto_presets/auto_preset_plan.h"
#include "roster/auto_presets/auto_preset_run.h"
#include "roster/presets/auto_preset_readers.h"
#include "roster/presets/preset_store.h"
#include "roster/veterans/roster_replies.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

using roster::AutoPresetContext;
using roster::AutoPresetGroup;

constexpr std::string_view kNoTrainee = "No trainee selected.";

struct Context {
  explicit Context(const AutoPresetSources& sources)
      : sources(sources), parents(sources.dashboard, sources.parent_pick) {}

  // The struct is copied, but the store, game data and dashboard in it are references, so those
  // three must outlive the routes.
  const AutoPresetSources sources;
  roster::AutoPresetParents parents;
  // Guarded because a poll reads it while a run in another request is still writing.
  Guarded<roster::AutoPresetProgress> progress;
  // Held for the whole of a run, not just for single steps.
  std::mutex running;
};

const RequestModel kAutoGenPresetsRequest{{"selections", kList, DynArray{}},
                                          {"scope", kText, "all"},
                                          {"scenario_id", kInt, 0},
                                          {"distance_priority", kList, DynArray{}}};

// Throws a refusal instead of answering an empty context, so callers need no check of their own
// before using the account data.
AutoPresetContext dashboard_synced_data(const Context& context) {
  auto synced =
      roster::auto_preset_context(context.sources.dashboard, context.sources.game_data.current());
  if (synced) return std::move(*synced);
  throw Refusal(failure_detail(roster::kDashboardNotSynced));
}

// Does not wait: a second request is refused at once. The returned lock frees the slot when it is
// destroyed, also after an exception, so the caller must keep it in a variable until the run is
// over.
std::unique_lock<std::mutex> claim_run(Context& context) {
  std::unique_lock claim(context.running, std::try_to_lock);
  if (!claim) throw Refusal(failure_detail("An AUTO-preset run is already in progress."));
  return claim;
}

DynObject run_groups(Context& context, const AutoPresetContext& synced, const Fields& body,
                     const std::vector<AutoPresetGroup>& groups) {
  // One run object serves all groups, so its result lists add up across them and can be moved out
  // once the loop has ended.
  roster::AutoPresetRun run{synced, body["distance_priority"], context.sources.presets,
                            context.parents, context.progress};
  for (const AutoPresetGroup& group : groups) roster::auto_preset_run(run, group);
  return {{"success", true},
          {"created", std::move(run.results.created)},
          {"updated", std::move(run.results.updated)},
          {"skipped", std::move(run.results.skipped)}};
}

DynArray selected_trainee_ids(const Fields& body, const AutoPresetContext& synced) {
  return roster::auto_preset_trainee_ids(body["selections"], body["scope"], synced.account);
}

AutoPresetGroup requested_group(const Fields& body, const AutoPresetContext& synced) {
  AutoPresetGroup group{roster::auto_preset_scenario(body.integer("scenario_id")), {}};
  for (const DynValue& item : body["selections"].items()) {
    // An entry that is no object is dropped without an error.
    if (item.is_object()) group.selections.push_back({item["card_id"], item["distance"]});
  }
  // Tests the list as sent, not the group built from it. An absent or empty list falls back to the
  // scope, while a list of unusable entries stays empty and the caller answers kNoTrainee.
  if (!body["selections"].truthy()) {
    for (const DynValue& id : selected_trainee_ids(body, synced)) group.selections.push_back({id});
  }
  return group;
}

Reply presets_auto_generate(Context& context, const RouteCall& call) {
  const Fields body = call.body(kAutoGenPresetsRequest);
  const AutoPresetContext synced = dashboard_synced_data(context);
  const auto claim = claim_run(context);
  const AutoPresetGroup group = requested_group(body, synced);
  if (group.selections.empty()) return failure_detail(kNoTrainee);

  DynObject reply = run_groups(context, synced, body, {group});
  // Reports the scenario that was resolved for the group, which need not be the number in the
  // request.
  reply.set("scenario_id", group.scenario);
  return reply;
}

DynObject presets_re_optimize(Context& context, const RouteCall& call) {
  const Fields body = call.body(kAutoGenPresetsRequest);
  const AutoPresetContext synced = dashboard_synced_data(context);
  const auto claim = claim_run(context);
  // Listed after the claim, so another run cannot change the AUTO presets between this list and
  // the work on it.
  const auto groups = roster::auto_preset_groups(context.sources.presets.list());

  DynObject reply = run_groups(context, synced, body, groups);
  // Having nothing to do still counts as success; the detail explains the empty result lists.
  if (groups.empty()) {
    reply.set("detail", "No AUTO presets to re-optimize yet - generate some first.");
  }
  return reply;
}

Reply presets_auto_plan(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kAutoGenPresetsRequest);
  const AutoPresetContext synced = dashboard_synced_data(context);
  const DynArray ids = selected_trainee_ids(body, synced);
  if (ids.empty()) return failure_detail(kNoTrainee);
  return roster::auto_plan_build(synced, context.sources.presets, ids, body["distance_priority"],
                                 roster::auto_preset_scenario(body.integer("scenario_id")));
}

DynObject presets_auto_progress(const Context& context) {
  // One copy is taken first, so that the fields of a reply belong to the same moment of the run.
  const roster::AutoPresetProgress progress = context.progress.copy();
  return {{"success", true},         {"active", progress.active},   {"done", progress.done},
          {"total", progress.total}, {"current", progress.current}, {"phase", progress.phase}};
}

}  // namespace

void add_auto_preset_routes(RouteTable& table, const AutoPresetSources& sources) {
  // Shared by pointer because the mutex makes Context impossible to copy, and the claim works only
  // if the handlers lock the same one.
  table.add_shared(Dialect::Career, std::make_shared<Context>(sources),
                   {ROUTE(POST, "/api/presets/auto-generate", presets_auto_generate),
                    ROUTE(POST, "/api/presets/auto-generate/plan", presets_auto_plan),
                    ROUTE(POST, "/api/presets/re-optimize", presets_re_optimize),
                    ROUTE(GET, "/api/presets/auto-progress", presets_auto_progress)});
}

}  // namespace velmor::web
