// The parents of a Looping career by its mode, then the loop's own-parents law.
#include "career/looping/looping_parents.h"

#include <algorithm>

#include "career/looping/looping_read.h"
#include "career/looping/pool_parents.h"
#include "career/rotation/rotation_store.h"
#include "career/rotation/trainee_names.h"
#include "career/start/start_context.h"
#include "career/start/start_record.h"
#include "career/start/start_refusal.h"
#include "core/ranges.h"
#include "core/text/numbers.h"
#include "roster/succession/pick_lines.h"
#include "roster/succession/succession_pick.h"

namespace velmor::career {
namespace {

// Serves both to strip the prefix from a reason and to add it, so the two cannot drift apart.
constexpr std::string_view kPausedPrefix = "Looping paused: ";

// Veterans that the box no longer holds leave the loop's lists.
void loop_record_prune(StartContext& context, const roster::SuccessionSettings& settings,
                       roster::LoopingState& state, const LoopVeterans& veterans) {
  // Unread veterans tell nothing about which ones are gone; pruning then could empty the lists for
  // no reason.
  if (!veterans.records) return;
  const auto gone = [&](i64 id) {
    return std::ranges::none_of(veterans.list.cards,
                                [&](const roster::VeteranCard& card) { return card.id == id; });
  };
  const size_t before = state.loop_ids.size() + state.keep_ids.size();
  std::erase_if(state.loop_ids, gone);
  // Entries of 0 or below are no veteran ids to look up, so they are kept.
  std::erase_if(state.keep_ids, [&](i64 id) { return id > 0 && gone(id); });
  // Erasing can only shrink the lists, so comparing the total size is enough to tell whether a
  // save is needed.
  if (state.loop_ids.size() + state.keep_ids.size() != before) {
    loop_record_save(context, settings, state);
  }
}

// Both callbacks hold references to the context and the request, so they must not outlive them.
// looping_parents uses them within the one call to succession_pick.
roster::PickChecks pick_checks(StartContext& context, const RunCareerRequest& request) {
  return {
      .start_rules_test =
          [&context, &request](i64 first, i64 second) {
            return loop_pair_accepted(context, request, first, second);
          },
      .affinity_lookup = [&context, &request](i64, i64 first, i64 second) -> std::optional<i64> {
        // The points are worked out on a copy with the borrowed and backup parents cleared, so
        // that they belong to exactly this pair and the real request stays as it was.
        RunCareerRequest copy = request;
        copy.parent_id_1 = first;
        copy.parent_id_2 = second;
        copy.drop_borrowed_parent();
        copy.backup_parent_id = 0;
        return succession_point_compute(context, copy);
      }};
}

}  // namespace

DynValue looping_pause_record(std::string_view reason) {
  // A reason may already carry the prefix, even more than once. All leading copies are removed and
  // one is put back, so "Looping paused: Looping paused: x" ends as "Looping paused: x".
  std::string_view rest = reason;
  while (rest.starts_with(kPausedPrefix)) rest.remove_prefix(kPausedPrefix.size());
  return DynObject{{"success", false},
                   {"detail", fmt::format("{}{}", kPausedPrefix, rest)},
                   {"needs_attention", true}};
}

// Writes the chosen pair into the request and notes it in the state, which the caller must then
// save. Any choice other than the two pairs leaves both untouched.
void loop_pair_apply(StartContext& context, RunCareerRequest& request, roster::LoopingState& state,
                     const roster::PickParents& parents) {
  if (const auto* own = std::get_if<roster::OwnPair>(&parents)) {
    request.parent_id_1 = own->first;
    request.parent_id_2 = own->second;
    // Borrowed and backup parents from an earlier choice must go, or they would remain in the
    // request beside the new pair.
    request.drop_borrowed_parent();
    request.backup_parent_id = 0;
    state.last_parents = std::pair{own->first, own->second};
  } else if (const auto* mixed = std::get_if<roster::OwnAndBorrowed>(&parents)) {
    request.parent_id_1 = mixed->own;
    // The borrowed veteran takes the second place through the two rental fields, so the own id
    // there is cleared.
    request.parent_id_2 = 0;
    request.rental_viewer_id = mixed->viewer_id;
    request.rental_trained_chara_id = mixed->trained_chara_id;
    request.backup_parent_id = 0;
    // Only pairs of two own veterans are remembered as the last parents.
    state.last_parents.reset();
  } else {
    return;
  }
  request.substituted_backup_parent_id.reset();
  // Set at the first pair only, so later careers keep the time the loop began.
  if (state.started_at == 0) state.started_at = saturating_int(context.clock.now());
}

std::optional<DynValue> looping_parents(StartContext& context, RunCareerRequest& request,
                                        const LoopVeterans& veterans) {
  const roster::SuccessionSettings settings = looping_settings_get(context);
  using enum roster::LoopingMode;
  if (!settings.stored || settings.mode == Off || settings.mode == Farm) return std::nullopt;
  roster::LoopingState state = settings.state;
  // Runs before any choice, and the pruned state is the one that later saves write.
  loop_record_prune(context, settings, state, veterans);

  if (settings.mode == Cast) {
    // The Pool loop chooses by its own rule and may answer with a pause, which goes straight back;
    // otherwise its request passes the same own-parents check as the other modes.
    PoolParents pool = pool_parents(context, request, settings, state, veterans);
    if (pool.pause) return pool.pause;
    return own_parents_check(context, request, veterans, pool.latest_done);
  }

  const std::string name = loop_trainee_name(context, request.card_id);
  if (settings.mode != Every) rotation_read(context.accounts, {});
  // A null list tells the pick that the veterans could not be read, which differs from an account
  // that has none.
  const roster::SuccessionPickInput input{.settings = settings,
                                          .last_parents = state.last_parents,
                                          .excluded = {},
                                          .card_id = request.card_id,
                                          .veterans = veterans.records ? &veterans.list : nullptr};
  const roster::SuccessionPick pick = roster::succession_pick(input, pick_checks(context, request));
  kConsoleLog.info("{}", roster::loop_pick_line(name, input, pick));

  bool latest_done = false;
  // A pause returns before the request's parents are touched, and its record takes the place of
  // the start.
  if (std::holds_alternative<roster::LoopingPaused>(pick.parents)) {
    return looping_pause_record(pick.reason);
  }
  if (std::holds_alternative<roster::SetupParents>(pick.parents)) {
    // Keeping the Setup's parents reports latest_done as true in every mode here but Best. A newly
    // applied pair leaves it false.
    latest_done = settings.mode != Best;
  } else {
    loop_pair_apply(context, request, state, pick.parents);
    // Follows loop_pair_apply because that call has just changed the last parents and perhaps the
    // start time.
    loop_record_save(context, settings, state);
  }
  // Kept Setup parents and newly picked ones both go through this check, so neither can bypass the
  // loop's law.
  return own_parents_check(context, request, veterans, latest_done);
}

}  // namespace velmor::career
