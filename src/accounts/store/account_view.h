// A saved account as the dashboard shows it; never with its password.
#pragma once

#include "accounts/state/account_state_file.h"
#include "accounts/store/game_account_store.h"

namespace velmor::accounts {

// {slug, label, viewer_id, name, region, has_password, is_seat, is_active, last_signed_in_at,
// last_error, snapshot_updated_at, resources}. Both throw for a stored number that is none.
DynValue account_view_build(const GameAccountStore& store, const AccountStateFile& states,
                            const GameAccount& account);
DynArray accounts_view_build(const GameAccountStore& store, const AccountStateFile& states);

// The trainer name stands in for a label that is blank or only repeats the Trainer ID.
DynValue account_display_label(const DynValue& label, const DynValue& name, i64 viewer_id);

}  // namespace velmor::accounts
