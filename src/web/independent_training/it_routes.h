// The dashboard's Independent Training: start a run, stop it, poll its status, bank a finished
// career by hand, and the bank-hold and fan-fill settings of its panel.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "activities/independent_training/it_run_spec.h"
#include "control/independent_training/it_control.h"
#include "control/registry/work_registry.h"
#include "core/settings/settings_store.h"
#include "core/time/clock.h"
#include "game/pacing/pacer.h"
#include "web/independent_training/it_run_settings.h"

namespace velmor::web {

class RouteTable;

struct ItRoutesContext {
  control::ItControl& it;
  SettingsStore& settings;
  control::WorkRegistry& work;
  game::Pacer& pacer;
  Clock& wall_clock;
  // Another thread holding the client counts as signed in.
  std::function<bool()> session_present;
  // Why the signed-in account may not start work, if it may not.
  std::function<std::optional<std::string>()> start_block_reason;
  std::function<bool()> dailies_running = [] { return false; };
  std::function<bool()> account_switch_active = [] { return false; };
  // Asks career automation to stop, as the user's Stop does.
  std::function<void()> career_stop;
  // Waits up to that many seconds for the career runner thread to end.
  std::function<void(double seconds)> career_runner_wait;
  // The game's Independent Training status: one request; throws GameApiError.
  std::function<DynValue()> it_status_call;
  // The career the account holds: {"active", "is_idle"}; throws when it cannot be read.
  std::function<DynValue()> account_career;
  // The session builder over the Training tab selection or the stored run request.
  std::function<activities::ItSetupOutcome(const DynValue& preset_name)> session_build;
  // The normalised copy of the named preset, or of an empty one.
  std::function<DynValue(const DynValue& preset_name)> preset_copy;
  // The signed-in account's cached record.
  std::function<DynValue()> account_record;
  // The runner's hooks back into the program; a start record keeps a weak hold on them.
  std::shared_ptr<const ItRunHooks> run_hooks;
  // Banks a finished career with the run settings, recording each banked record; whether one was
  // banked, or an error text.
  std::function<std::variant<bool, std::string>(const DynValue& run_settings,
                                                const std::function<void(const DynValue&)>& record)>
      collect_now;
  // Counts a career collected by hand toward an interrupted run of the account.
  std::function<void()> hand_collect_count;
  std::function<std::optional<std::string>(DynValue record)> run_history;
  // The run scheduler's note of a user's stop; does nothing until a schedule plugs it.
  std::function<void()> schedule_note_user_stop;
  // The borrowed-parent uses of the signed-in account this game day; 0 when unreadable.
  std::function<i64()> rentals_used;
  // Starts a named thread with an owner; throws Error when none can be made.
  std::function<void(std::string name, std::function<void()> body)> spawn_thread;
};

void add_independent_training_routes(RouteTable& table, std::shared_ptr<ItRoutesContext> context);

}  // namespace velmor::web
