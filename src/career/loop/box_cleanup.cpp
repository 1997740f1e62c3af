#include "career/loop/box_cleanup.h"

#include <algorithm>
#include <cmath>

#include "accounts/home/home_refresh.h"
#include "accounts/state/account_files.h"
#include "career/loop/career_system.h"
#include "career/looping/box_freeing.h"
#include "career/rotation/rotation_store.h"
#include "career/start/start_refusal.h"
#include "core/files/files.h"
#include "core/settings/setting_values.h"
#include "core/value/lenient.h"
#include "roster/parents/parent_list.h"
#include "roster/veterans/veterans_in_use.h"

namespace velmor::career {
namespace {

// Deleting the same number every time would not look like a person.
constexpr double kCapJitter = 0.2;

i64 jittered_delete_cap(StartContext& context) {
  const i64 base = auto_delete_max_read(context.settings.get("veterans_auto_delete_max"));
  const double factor = context.rng.lock()->uniform(1 - kCapJitter, 1 + kCapJitter);
  const i64 cap = std::llround(static_cast<double>(base) * factor);
  // Beyond the limit it is reflected, so that the limit itself does not come up more often.
  return std::max<i64>(std::min(cap, 2 * kAutoDeleteMaxLimit - cap), 1);
}

// Unlike account_state_read, this tells a missing file from one that cannot be read.
DynValue signed_in_account_state(const accounts::AccountSystem& accounts, i64 viewer_id) {
  const std::string slug = accounts.store.account_slug_for_viewer(viewer_id);
  if (slug.empty()) return {};
  return read_json_file(accounts.states.account_state_path(slug));
}

// Of the refreshed home data, only the own veterans are unpacked: they are every veteran of the
// box.
DynArray own_parents_list(StartContext& context) {
  if (!attempt([&] { accounts::home_data_reload(context.accounts, context.api.load()); })) {
    return {};
  }
  return roster::own_parents_of(*context.accounts.dashboard.lock()).value_or(DynArray{});
}

}  // namespace

roster::VeteranIds chosen_veteran_ids(StartContext& context, i64 viewer_id) {
  const SettingsSnapshot settings = context.settings.snapshot();
  DynValue named = context.note.lock()->parent_ids;

  const DynValue state = signed_in_account_state(context.accounts, viewer_id);
  if (state["profile_partner"].truthy()) named.push(state["profile_partner"]);
  for (const RotationEntry& entry :
       rotation_from_json((*settings)["account_rotation"], {}).entries) {
    for (const i64 parent : entry.parents) named.push(parent);
  }
  for (const DynValue& member : state["team"]["members"].items()) {
    if (const i64 id = quiet_int(member["trained_chara_id"]); id > 0) named.push(id);
  }

  return roster::protected_veteran_ids(context.accounts.dashboard.selection_snapshot(), *settings,
                                       named);
}

roster::VeteranIds in_use_veteran_ids(StartContext& context) {
  const i64 viewer_id = context.api.viewer_id();
  roster::VeteranIds ids = chosen_veteran_ids(context, viewer_id);
  ids.merge(roster::lock_queue_pending_locks(
      accounts::veteran_lock_queue_file_path(context.runtime_folder, viewer_id)));
  return ids;
}

roster::AutoCleanOutcome veteran_box_auto_clean(CareerSystem& system,
                                                const std::vector<i64>& extra_protected_ids) {
  StartContext& context = system.context;
  const roster::AutoCleanOptions options{
      .delete_max = jittered_delete_cap(context),
      .kept_ids = in_use_veteran_ids(context),
      .run_request = context.settings.get("last_run_request"),
      .caller_kept_ids = {extra_protected_ids.begin(), extra_protected_ids.end()},
      .box_full_chooser = loop_box_full_chooser(context),
      .loop_keeper = loop_cast_keeper(context)};
  const data::SharedGameData data = context.game_data.current();
  roster::SessionVeterans session = system.session_veterans.copy();
  roster::AutoCleanOutcome outcome =
      roster::veteran_auto_clean(session,
                                 {.api = context.api,
                                  .own_parents_read = [&] { return own_parents_list(context); },
                                  .chara_names = data->chara_names},
                                 options, console_line);

  for (const i64 id : outcome.deleted) system.session_veterans.lock()->trained_ids.erase(id);
  roster::parents_remove(*context.accounts.dashboard.lock(), outcome.deleted);
  return outcome;
}

bool box_cleanup_applies(const StartContext& context, std::string_view refusal) {
  return contains(refusal, "Max Capacity or full") &&
         context.settings.get("veterans_auto_delete_session_on_full").truthy();
}

bool veteran_box_make_room(CareerSystem& system, const std::vector<i64>& extra_protected_ids) {
  roster::AutoCleanOutcome outcome;
  try {
    outcome = veteran_box_auto_clean(system, extra_protected_ids);
  } catch (const Error& error) {
    kConsoleLog.info("[VETERANS] Auto-clean failed: {}", error.message());
  }
  if (outcome.deleted.empty()) {
    kConsoleLog.info(
        "[VETERANS] Veteran box full, but nothing in the box is safe to auto-delete (favourited, "
        "locked, in use as a parent, the last of its kind, a sole 3-star spark holder and your "
        "best razo are never touched).");
    return false;
  }
  kConsoleLog.info(
      "[VETERANS] Veteran box full - deleted {} veteran(s){}. Retrying the career start.",
      outcome.deleted.size(),
      outcome.left ? fmt::format(", kept {} (protected, or beyond the per-event cap)", outcome.left)
                   : "");
  return true;
}

}  // namespace velmor::career
