// After a game sign-in: making the saved accounts agree with the account that the game opened, and
// moving on to the active account by Data Link when that is another.
#pragma once

#include "accounts/account_system.h"
#include "game/signin/data_link.h"

namespace velmor::accounts {

struct SignedInAccount {
  // When the store is full, a stand-in with an empty slug and "unsaved".
  GameAccount account;
  DynValue reply;  // Of the last account load.
  // The session is not the active account's, and nothing may run on it.
  bool not_active = false;
};

// Throws GameAccountError, DataLinkError, or SignInError (SEAT_MOVED, ACTIVE_UNREACHABLE).
SignedInAccount account_store_sign_in_sync(
    AccountSystem& system, game::GameSession& session, const DynValue& reply,
    const game::SignInProgress& progress = game::signin_progress_log);

// Likewise, but a session that cannot move to the active account is kept where it is.
SignedInAccount sign_in_active_account(
    AccountSystem& system, game::GameSession& session, const DynValue& reply,
    const game::SignInProgress& progress = game::signin_progress_log);

// The saved account of that id, a new one, or the stand-in. Throws GameAccountError.
GameAccount account_store_add_signed_in(AccountSystem& system, i64 viewer_id,
                                        std::string_view trainer_name);

// The setting that names the active account by its slug.
inline constexpr std::string_view kActiveSlugSetting = "active_instance_slug";

// Makes the account the active one, in the store and in the settings. Throws GameAccountError.
void active_account_save(AccountSystem& system, std::string_view slug);
void active_instance_clear(SettingsStore& settings);

// Why the signed-in account is not saved; empty when it is, or when there is room for it.
std::string store_full_text(const AccountSystem& system, i64 viewer_id);

// Switches off the trainee queue of older versions, and says so on the dashboard.
void character_rotation_off(AccountSystem& system, bool save);

// The trainer name in the reply of an account load.
std::string user_info_name(const DynValue& reply);

// Why the session is not on the active account, for the dashboard: the Data Link state, with
// "accounts_full" when the session's account cannot be saved; null when nothing is amiss.
DynValue datalink_notice_build(const AccountSystem& system, i64 viewer_id);

// Why no run may start: the signed-in account is not the active one.
std::optional<std::string> signed_in_start_block_reason(AccountSystem& system);

}  // namespace velmor::accounts
