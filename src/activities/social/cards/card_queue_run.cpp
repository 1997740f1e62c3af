/*
 * Runs the card and voucher actions of one account's stored queue in order and writes each outcome
 * back before the next action starts. The queue is read once to pick the actions; the home data,
 * the catalogue and the context are prepared only if there are any. `action_run` turns a failure
 * into an `ActionEnd`, and `action_end_write` applies that to the state. If the home data cannot
 * be loaded the queue stays as it is, and if a save fails the run stops.
 */
#include "activities/social/cards/card_queue_run.h"

#include "activities/social/cards/cards.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"
#include "activities/social/queue/social_records.h"
#include "core/files/files.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::activities {
namespace {

// A person's pause between two requests on the card screens, in seconds.
constexpr double kCardPauseMin = 0.8;
constexpr double kCardPauseMax = 2.5;

// These may have gone through when the game answered busy; the next try has its own guard.
bool leaves_after_busy(std::string_view kind) { return kind == "voucher_redeem"; }

// Copies the matching entries, so that the run does not depend on the stored queue while that is
// being rewritten. Other kinds of action are left to stay in the queue.
std::vector<DynValue> queued_card_actions(const DynValue& state) {
  std::vector<DynValue> actions;
  for (const DynValue& entry : state["social_queue"].items()) {
    if (entry.is_object() && is_card_action_kind(py_str(entry["kind"]))) actions.push_back(entry);
  }
  return actions;
}

// What one action leaves behind: whether it stays queued, and the log entries it recorded.
struct ActionEnd {
  bool keep = false;
  DynArray results;
};

// Takes the action out of the queue, or marks it for one more try, and keeps its results.
void action_end_write(DynValue& state, const DynValue& action, const ActionEnd& end) {
  // Built from the state handed to the update, not from the list read at the start, so entries
  // queued during the run survive. The action is matched by its id.
  DynArray kept;
  for (const DynValue& entry : state["social_queue"].items()) {
    if (!entry.is_object() || entry["id"] != action["id"]) {
      kept.push_back(entry);
    } else if (end.keep) {
      kept.push_back(entry);
      // The mark makes the next busy answer final: `action_run` does not keep an action that
      // already carries it.
      kept.back().set("busy_retry", 1);
    }
  }
  state.set("social_queue", std::move(kept));
  DynArray log = state["social_log"].is_array() ? state["social_log"].items() : DynArray{};
  log.insert(log.end(), end.results.begin(), end.results.end());
  // Drops the oldest entries from the front; with three entries too many, the first three go.
  if (log.size() > kSocialLogKept) log.erase(log.begin(), log.end() - kSocialLogKept);
  state.set("social_log", std::move(log));
}

ActionEnd action_run(SocialActionContext& context, const DynValue& action) {
  // The context is shared by all actions, so the entries from this index on are the ones that
  // belong to this action.
  const size_t recorded = context.new_log_entries.size();
  ActionEnd end;
  try {
    card_action_run(context, action);
  } catch (const Error& error) {
    const std::string kind = py_str(action["kind"]);
    // Kept only for a busy game, for a kind that can be sent again, and on the first such answer.
    // A kept action gets no failure result here, since its outcome is still open.
    end.keep = is_busy_error(error) && !leaves_after_busy(kind) && !action["busy_retry"].truthy();
    if (!end.keep) social_action_result(context, action, false, error.message());
  }
  end.results.assign(context.new_log_entries.begin() + static_cast<std::ptrdiff_t>(recorded),
                     context.new_log_entries.end());
  return end;
}

}  // namespace

void queued_card_actions_run(CardQueueRun run) {
  const std::vector<DynValue> actions =
      queued_card_actions(run.states.account_state_read(run.slug));
  if (actions.empty()) return;
  run.log(fmt::format("Queued card actions: running {}.", actions.size()));
  // Without home data there is no card list to work on. Returning here costs no action its retry,
  // because none has been marked.
  if (!run.home) {
    try {
      run.home = run.api.load();
    } catch (const Error& error) {
      run.log("Queued card actions: could not load the home data: " + error.message());
      return;
    }
  }
  ChaChaRandom random(static_cast<u64>(run.clock.now() * 1000));
  const GameCatalog catalog = game_catalog_load(run.base_folder);
  SocialActionContext context(run.api, false, run.states, catalog, run.clock, random);
  context.home = *run.home;
  context.slug = run.slug;
  context.pacing.pause_min = kCardPauseMin;
  context.pacing.pause_max = kCardPauseMax;
  context.log = [&](std::string_view, std::string_view line) { run.log(line); };
  for (const DynValue& action : actions) {
    // The result is saved at once, so that an interruption later in the run cannot bring a
    // finished action back.
    const ActionEnd end = action_run(context, action);
    try {
      run.states.account_state_update(
          run.slug, [&](DynValue& state) { action_end_write(state, action, end); });
    } catch (const Error& error) {
      run.log("Queued card actions: could not save the results: " + error.message());
      // Going on would send more requests whose outcome might not be stored either, and those
      // actions would then run again.
      return;
    }
  }
}

}  // namespace velmor::activities
