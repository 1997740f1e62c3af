// The dashboard's social page and trainee upgrades: one account's club, follows, cards, queue and
// results, the actions and batches that its next visit carries out, and its social switches. The
// routes never send a game request: they check, record in the account's files, and start a visit
// when nothing holds the game session.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "accounts/state/account_state_file.h"
#include "accounts/store/game_account_store.h"
#include "activities/social/common/game_catalog.h"
#include "activities/social/common/recent_feed.h"
#include "control/accounts/queued_action_timing.h"
#include "core/settings/settings_store.h"
#include "core/time/clock.h"
#include "platform/files.h"

namespace velmor::web {

class RouteTable;

struct SocialRoutesContext {
  accounts::GameAccountStore& store;
  accounts::AccountStateFile& states;
  SettingsStore& settings;
  Clock& clock;
  activities::RecentFeed& feed;
  const activities::GameCatalog& catalog;
  // The program's folder; the game-data files lie in its "data" folder.
  Path base_folder;
  // {"running", "slug", "log"} of the account switch or visit job.
  std::function<DynValue()> work_status;
  // Whether a career, the dailies or another run holds the game session.
  std::function<bool()> run_holds_session;
  std::function<control::QueuedWhen(const std::string& slug)> upgrade_when;
  // {success, detail} of a visit of these accounts started now.
  std::function<DynValue(const DynArray& slugs)> visit_accounts_now;
  std::function<std::optional<Path>()> master_mdb_path;
};

void add_social_routes(RouteTable& table, SocialRoutesContext context);

}  // namespace velmor::web
