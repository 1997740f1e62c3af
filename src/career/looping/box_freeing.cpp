/*
 * Builds the callbacks that the clean-up of a full veteran box uses: one chooses which veterans
 * that the loop trained may be released, the other names those that cast mode still needs. Both
 * copy what they need from the settings when they are made, so they can outlive the context but do
 * not see later changes. The veterans themselves are passed in at each call.
 */
#include "career/looping/box_freeing.h"

#include <algorithm>

#include <fmt/format.h>
#include "career/looping/looping_read.h"

#include "career/start/start_context.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "core/value/lenient.h"
#include "roster/looping/loop_keep.h"
#include "roster/succession/box_release_plan.h"
#include "roster/succession/veteran_lists.h"

namespace velmor::career {
namespace {

// The positive keep ids, then the fixed veteran.
std::vector<i64> keep_ids_with_ace(const roster::SuccessionSettings& settings) {
  std::vector<i64> keep;
  for (const i64 id : settings.state.keep_ids) {
    if (id > 0) push_unique(keep, id);
  }
  if (settings.ace.on && settings.ace.own_id && *settings.ace.own_id > 0) {
    push_unique(keep, *settings.ace.own_id);
  }
  return keep;
}

// Every veteran of the cast's generation lines.
std::vector<i64> loop_kept_veterans(const roster::LoopCast& cast) {
  // An id that stands in several lines is repeated here; the caller drops the repeats when it adds
  // them to its keep list.
  std::vector<i64> ids;
  for (const std::vector<i64>& line : cast.state.record) {
    for (const i64 id : line) {
      if (id > 0) ids.push_back(id);
    }
  }
  std::ranges::sort(ids);
  return ids;
}

std::string candidates_text(const roster::BoxReleasePlan& plan) {
  std::vector<std::string> pieces;
  for (const roster::ReleaseEntry& entry : plan.removals) {
    pieces.push_back(
        fmt::format("{} (#{})", entry.name.empty() ? "Unknown" : entry.name, entry.id));
  }
  return join(pieces, ", ");
}

roster::BoxFullChooser::Choice loop_box_free_plan(const roster::SuccessionSettings& settings,
                                                  const DynArray& veterans, i64 limit,
                                                  const roster::VeteranIds& caller_kept_ids,
                                                  const roster::VeteranIds& protected_ids) {
  // The keep ids and the fixed veteran hold in each mode. Cast mode adds its recorded lines and
  // the set worked out from the veterans now in the box.
  std::vector<i64> keep = keep_ids_with_ace(settings);
  if (settings.mode == roster::LoopingMode::Cast) {
    const roster::LoopCast cast = roster::cast_settings_parse(settings.cast);
    for (const i64 id : loop_kept_veterans(cast)) push_unique(keep, id);
    for (const i64 id : roster::loop_keep_set(cast, veterans)) push_unique(keep, id);
  }
  // A negative limit becomes 0 before the cast, since -1 would otherwise turn into an enormous
  // unsigned cap. The three groups to spare are passed separately: Looping's own, the caller's and
  // the protected ones.
  const roster::BoxReleasePlan plan =
      roster::box_release_plan({.cap = static_cast<u64>(std::max<i64>(limit, 0)),
                                .veterans = veterans,
                                .box = settings.box,
                                .trained_ids = settings.state.loop_ids,
                                .looping_keeps = keep,
                                .next_parents = {caller_kept_ids.begin(), caller_kept_ids.end()},
                                .setup_parents = {protected_ids.begin(), protected_ids.end()}});
  std::vector<i64> candidates;
  for (const roster::ReleaseEntry& entry : plan.removals) candidates.push_back(entry.id);
  roster::BoxFullChooser::Choice choice;
  // The ids are filled in only when the plan is enabled and free of errors, but the text is built
  // either way. A plan with three removals that is not enabled reads "freeing 0 veteran(s)" and
  // still lists the three with their digest.
  if (plan.enabled && !plan.error) choice.ids = candidates;
  choice.text = fmt::format(
      "[LOOP] Veteran box full - freeing {} veteran(s) this loop trained (dry run {}): {}",
      choice.ids.size(), roster::veteran_set_digest(candidates), candidates_text(plan));
  return choice;
}

}  // namespace

std::optional<roster::BoxFullChooser> loop_box_full_chooser(const StartContext& context) {
  const DynValue stored = context.settings.get("account_looping");
  // A setting that was never stored is passed as a null pointer, not as a null value.
  const roster::SuccessionSettings settings =
      roster::looping_settings_from_json(stored.is_null() ? nullptr : &stored);
  using enum roster::LoopingMode;
  // Each of these cases returns no chooser at all, which differs from a chooser that picks nobody.
  if (!settings.stored || settings.mode == Off || settings.mode == Farm || !settings.box.armed()) {
    return std::nullopt;
  }
  return roster::BoxFullChooser{
      .choose =
          [settings](const DynArray& veterans, i64 limit, const roster::VeteranIds& caller_kept_ids,
                     const roster::VeteranIds& protected_ids) {
            return loop_box_free_plan(settings, veterans, limit, caller_kept_ids, protected_ids);
          },
      .plan_when_empty = context.settings.get("veterans_auto_delete_session_on_full").truthy()};
}

// Returns an empty function when cast mode does not apply, so a caller must test it before
// calling.
std::function<roster::VeteranIds(const DynArray&, const roster::VeteranIds&)> loop_cast_keeper(
    const StartContext& context) {
  const DynValue stored = context.settings.get("account_looping");
  if (stored.is_null()) return {};
  const roster::SuccessionSettings settings = roster::succession_settings_parse(stored);
  if (settings.mode != roster::LoopingMode::Cast) return {};
  // Read once, here: game data that becomes ready later does not change a keeper that already
  // exists.
  const bool relations_loaded = context.game_data.current()->succession.ready();
  const DynValue last_run = context.settings.get("last_run_request");
  // The parents of the last run request are named to the keep rule. Ids of 0 or less are skipped,
  // so an unset slot adds nothing.
  std::set<i64> named;
  for (const char* key : {"parent_id_1", "parent_id_2", "backup_parent_id"}) {
    if (const i64 id = quiet_int(last_run[key]); id > 0) named.insert(id);
  }
  // The address taken is that of the closure's own copy of the settings, so it stays valid for as
  // long as the function does. The ids that the caller already keeps are not used.
  return [stored, relations_loaded, named](const DynArray& veterans, const roster::VeteranIds&) {
    const std::vector<i64> ids = roster::loop_keep_ids(&stored, veterans, named, relations_loaded);
    return roster::VeteranIds(ids.begin(), ids.end());
  };
}

}  // namespace velmor::career
