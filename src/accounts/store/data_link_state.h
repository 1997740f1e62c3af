// Moving between accounts takes the Data Link password of the one to move to. This says why the
// program is not on the active account, and refuses moves that it could not come back from.
#pragma once

#include <span>

#include "accounts/store/game_account_store.h"

namespace velmor::accounts {

// In all of these, `viewer_id` is that of the game session, and 0 without one.

// {cause, message, detail, active_slug, active_label, active_has_password, session_slug,
// session_label, session_viewer_id, session_holds_seat}; null when nothing is amiss.
DynValue data_link_state(const GameAccountStore& store, i64 viewer_id);
// The same, from accounts that were read already.
DynValue data_link_state(const GameAccountsDoc& accounts, i64 viewer_id);

// The saved account of the session, else the active one.
GameAccount account_in_use(const GameAccountStore& store, i64 viewer_id);

struct VisitPlan {
  std::vector<GameAccount> visited;  // Slugs that name no account are left out.
  GameAccount home;                  // Where the visit comes back to.
  std::optional<std::string> refusal{};
};

VisitPlan visit_plan(const GameAccountStore& store, std::span<const std::string> slugs,
                     i64 viewer_id);
std::string visit_guard_text(const GameAccount& home);

std::optional<std::string> switch_guard_text(const GameAccountStore& store,
                                             const GameAccount& current,
                                             std::string_view target_slug, i64 viewer_id);

std::vector<GameAccount> accounts_except_slugs(const GameAccountStore& store,
                                               std::span<const std::string> slugs);

}  // namespace velmor::accounts
