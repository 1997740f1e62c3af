// The dashboard's dailies: start a run of the chosen chores, stop it, and poll what it does; and
// the claim of the signed-in account's rewards by hand.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "accounts/state/account_state_file.h"
#include "accounts/store/game_account_store.h"
#include "control/accounts/queued_action_timing.h"
#include "control/dailies/dailies_control.h"
#include "core/settings/settings_store.h"
#include "core/time/clock.h"

namespace velmor::web {

class RouteTable;

struct DailiesRoutesContext {
  control::DailiesControl& dailies;
  SettingsStore& settings;
  control::WorkRegistry& work;
  // Another thread holding the client counts as signed in.
  std::function<bool()> session_present;
  // Why the signed-in account may not start work, if it may not.
  std::function<std::optional<std::string>()> start_block_reason;
  // Whether an Independent Training session is running on the account.
  std::function<bool()> career_active = [] { return false; };
  // Whether a "Run event now" press waits for the active account; may be empty.
  std::function<bool()> event_run_queued;
};

void add_dailies_routes(RouteTable& table, DailiesRoutesContext context);
// The free pull and story-event defaults of every run.
void add_free_pull_routes(RouteTable& table, SettingsStore& settings);

// What the game's event side offers now, read from master.mdb and the client's cached items.
struct DailiesEventRoutesContext {
  SettingsStore& settings;
  Clock& clock;
  std::function<std::optional<std::filesystem::path>()> master_mdb_path;
  // How many of the item the signed-in account holds; nothing without a session or a count.
  std::function<std::optional<i64>(i64 item_id)> cached_item_count;
};

void add_dailies_event_routes(RouteTable& table, DailiesEventRoutesContext context);

// The Legend Races on offer today, for the picker.
struct DailiesLegendOptionsContext {
  std::function<bool()> session_present;
  // The game's replies of the day's list and of the limited roster; each throws GameApiError.
  std::function<DynValue()> legend_races_fetch;
  std::function<DynValue()> legend_limited_fetch;
  // Character id (decimal text) to name.
  std::function<DynValue()> chara_names_read;
  std::function<std::string()> active_slug;
  std::function<DynValue(const std::string& slug)> state_read;
};

void add_dailies_legend_options_route(RouteTable& table, DailiesLegendOptionsContext context);

// "Run event now": the press queued in the account's state, and a visit started when it can be.
struct DailiesEventNowContext {
  const accounts::GameAccountStore& store;
  accounts::AccountStateFile& states;
  Clock& clock;
  // Empty when a game action may start now, else why not.
  std::function<std::string()> busy_reason;
  std::function<control::QueuedWhen(const std::string& slug)> upgrade_when;
  // {success, detail?} of a visit of the account started now.
  std::function<DynValue(const std::string& slug)> visit_account_now;
};

void add_dailies_event_now_routes(RouteTable& table, DailiesEventNowContext context);

// The run route's work without HTTP, for the start-up's in-process callers: the body as JSON.
// Throws "<n> validation error for DailiesRunRequest" for a body that does not fit the request.
DynObject dailies_run_direct(DailiesRoutesContext& context, const DynValue& body);

}  // namespace velmor::web
