// The facts on each account's card of the accounts page: what its settings choose, and what it did
// on the current game day.
#pragma once

#include <span>

#include "accounts/activity/activity_log.h"
#include "accounts/state/account_state_file.h"
#include "accounts/store/game_account_store.h"

namespace velmor::accounts {

struct CardFactSources {
  const GameAccountStore& store;
  const ActivityLog& activity;
  const AccountStateFile& states;
  // The settings of the account in use; the others' are their saved overlays.
  const DynValue& settings;
  std::string_view active_slug;
  // The finished careers of all accounts, oldest first.
  std::span<const DynValue> career_records;
  double now = 0;
};

// Sets "card" on each account view, {trainee, mode, it_focus, dailies_on, today, club?,
// team_rank?, team_eval?}. Throws for a stored value that cannot be counted; the views done by then
// keep their card.
void account_card_facts_build(DynArray& views, const CardFactSources& sources);

}  // namespace velmor::accounts
