/*
 * Runs one visit: it stops early when nothing is due, splits the saved queue, plays the profile
 * changes, then fills one context that the action runner and the closing club read share. The
 * profile pass stores its own outcome before that context is built. The saved state is read afresh
 * for the due check, for the split and for the day's tried donations, so the last of these sees
 * what the profile pass wrote.
 */
#include "activities/social/queue/social_queue_run.h"

#include <algorithm>
#include <exception>
#include <set>

#include "accounts/store/game_account_store.h"
#include "activities/social/actions/social_action_run.h"
#include "activities/social/club/club_state_read.h"
#include "activities/social/common/action_kinds.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/profile_pass.h"
#include "activities/social/queue/social_day_state.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

struct QueueSplit {
  DynArray profile_changes;
  DynArray actions;
};

// Join-request entries stay queued untouched: nothing this version sends can answer them.
QueueSplit queue_split(const DynValue& state) {
  QueueSplit split;
  for (const DynValue& entry : social_queue_entries(state)) {
    const DynValue& kind = entry["kind"];
    if (kind.is_string() && is_join_request_kind(kind.text())) continue;
    // An entry whose kind is not text goes with the ordinary actions, so it still reaches the
    // action runner.
    const bool profile = kind.is_string() && kind.text() == kProfileSetKind.kind;
    (profile ? split.profile_changes : split.actions).push_back(entry);
  }
  return split;
}

// Narrows each saved account to its slug and viewer id, the latter nested under "backend_config";
// no other part of the account record enters the context.
DynArray saved_accounts_view(const accounts::GameAccountStore& accounts) {
  DynArray view;
  for (const accounts::GameAccount& account : accounts.accounts_list_read()) {
    view.push_back(DynObject{{"slug", account["slug"]},
                             {"backend_config", DynObject{{"viewer_id", account["viewer_id"]}}}});
  }
  return view;
}

// The memory holds for one day: under another day's text it counts as empty. A list that cannot be
// read, or an id that is no number, is skipped so that it does not fail the visit.
std::set<i64> donations_tried_today(const DynValue& state, std::string_view today) {
  std::set<i64> tried;
  const DynValue& memory = state["club_donate_tried"];
  if (!memory.is_object() || !json_value_eq(memory["day"], DynValue(today)) ||
      !memory["ids"].truthy()) {
    return tried;
  }
  const auto ids = attempt([&] { return py_list(memory["ids"]); });
  for (const DynValue& id : ids.value_or(DynArray{})) {
    if (const auto number = attempt([&] { return value_to_i64(id); })) tried.insert(*number);
  }
  return tried;
}

bool due_now(const SocialVisitServices& services, std::string_view slug,
             const AccountVisitPlan& plan) {
  const DynValue state = SocialStateStore(services.states).read_or_empty(slug);
  return social_day_state(state, plan, services.clock.now(), services.pacing);
}

}  // namespace

DynValue social_run_counts_json(const SocialRunCounts& counts) {
  return DynObject{{"ran", counts.ran}, {"ok", counts.ok}, {"failed", counts.failed}};
}

bool social_visit_due(const SocialVisitServices& services, std::string_view slug,
                      const AccountVisitPlan& plan) {
  return due_now(services, slug, plan);
}

SocialRunResult social_queue_run(const SocialVisitServices& services, game::AccountApi& api,
                                 const DynValue& home, std::string_view slug,
                                 std::optional<AccountVisitPlan> plan,
                                 const SocialVisitEnv& given_env) {
  // A caller without a random source of its own gets one for this visit.
  ChaChaRandom own_random(static_cast<u64>(services.clock.now() * 1000.0));
  SocialVisitEnv env = given_env;
  // The caller's environment is const, so the pointer is set in the copy. It refers to a local
  // that lives until this function returns, longer than the pass and the context that use it.
  if (!env.random) env.random = &own_random;
  if (!plan) plan = account_visit_plan(services.accounts, slug, services.live_settings);
  if (!due_now(services, slug, *plan)) return NothingDue{};

  SocialStateStore store(services.states);
  const QueueSplit split = queue_split(store.read_or_empty(slug));
  // If the write-back in here throws, the visit ends at once: no other action runs and the club is
  // not read.
  if (!split.profile_changes.empty()) {
    profile_pass_run(services, api, home, slug, split.profile_changes, env);
  }
  // A single upgrade-batch id among the actions switches the mode on for the whole context;
  // profile changes are not looked at.
  const bool batch_mode = std::ranges::any_of(
      split.actions, [](const DynValue& action) { return is_upgrade_batch_id(action["id"]); });

  SocialVisitContext context(api, batch_mode, services.states, services.catalog, services.clock,
                             *env.random);
  context.slug = std::string(slug);
  context.plan = *plan;
  context.accounts = saved_accounts_view(services.accounts);
  // The context gets an object even when the load reply is none; the profile pass above was given
  // the reply as it came.
  context.home = home.is_object() ? home : DynValue(DynObject{});
  context.viewer_id = api.viewer_id();
  context.today = social_day_text(services.clock.now());
  context.tried_ids = donations_tried_today(store.read_or_empty(slug), context.today);
  context.pacing = services.pacing;
  context.feed = services.feed;
  context.log = env.log;
  context.stop_requested = env.stop_requested;

  // What ran stays run even when a chore after the queue fails: the visit is stored all the same,
  // so that nothing already sent is sent again, and only then is the failure answered.
  std::exception_ptr chore_failure;
  try {
    social_action_run(context, split.actions);
  } catch (const Error&) {
    // Only an Error is held back; any other exception leaves at once, without the club read.
    chore_failure = std::current_exception();
  }
  // Must come before the rethrow, because this is the step that stores the visit. If it throws
  // itself, its own error reaches the caller and the held one is dropped.
  const SocialRunCounts counts = club_state_read(context);
  if (chore_failure) std::rethrow_exception(chore_failure);
  return counts;
}

}  // namespace velmor::activities
