/*
 * Explains why the game session sits on another account than the active one, and words the
 * refusals for moves that would leave an account without a way back. data_link_state picks out the
 * active and the session's account from one snapshot and lets diagnose choose the cause and the
 * sentence. The guards rest on the same test, has_transfer_password, since an account that is left
 * behind needs a saved password to be entered again. Nothing here writes to the store, so a caller
 * has to act on the answers.
 */
#include "accounts/store/data_link_state.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::accounts {
namespace {

// note_error stores no more than 400, so this limit bites just on error text that reached the file
// in another way.
constexpr size_t kLongestDetail = 600;

struct Diagnosis {
  // A view without an owner: it has to point at a string literal, as in diagnose, or it dangles.
  std::string_view cause;
  std::string message;
};

// The order of the tests decides the cause. A missing password comes first, since an old refusal
// says nothing useful once there is no password to try; a move that was simply not made is what
// remains.
Diagnosis diagnose(const GameAccount& active, std::string_view session_label, bool holds_seat) {
  const std::string active_label = account_label_get(active);
  const std::string described =
      fmt::format("{}{}", session_label, holds_seat ? ", the account on your Steam login" : "");
  if (!has_transfer_password(active)) {
    return {"NEEDS_PASSWORD",
            fmt::format("{0} needs its Data Link password. Velmor is signed in to {1}, but {0} is "
                        "the active account and has no Data Link password saved, so Velmor cannot "
                        "move to it. Save {0}'s Data Link password (Velmor then moves to it by "
                        "itself), or make {2} the active account.",
                        active_label, described, session_label)};
  }
  // The cause is read from free text, and the lower case lets "Data Link REFUSED" count too. A
  // recorded sign-in empties last_error, which ends this case.
  if (contains(to_lower(py_str_or_empty(active["last_error"])), "refused")) {
    return {"DATA_LINK_REFUSED",
            fmt::format("The game refused {0}'s Data Link password. Velmor is signed in to {1} "
                        "instead. Check {0}'s Trainer ID and Data Link password, or make {2} the "
                        "active account.",
                        active_label, described, session_label)};
  }
  return {"NOT_MOVED",
          fmt::format("Velmor is signed in to {1}, not to the active account {0}. Press Move to "
                      "{0} to sign in to it with its Data Link password, or make {2} the active "
                      "account.",
                      active_label, described, session_label)};
}

}  // namespace

DynValue data_link_state(const GameAccountStore& store, i64 viewer_id) {
  if (viewer_id == 0) return nullptr;
  return data_link_state(store.game_accounts_snapshot(), viewer_id);
}

DynValue data_link_state(const GameAccountsDoc& accounts, i64 viewer_id) {
  if (viewer_id == 0) return nullptr;
  const GameAccount* found_active = active_account_of(accounts);
  if (!found_active || viewer_id_get(*found_active) == viewer_id) return nullptr;
  const GameAccount& active = *found_active;

  const GameAccount* found_session = account_find_by_viewer(accounts, viewer_id);
  // A session on an unsaved account goes on with a null account: its slug reads as empty and its
  // label becomes, for id 123, "Trainer ID 123".
  const GameAccount session = found_session ? *found_session : GameAccount();
  const std::string session_label =
      account_label_get(session, fmt::format("Trainer ID {}", viewer_id));
  const bool holds_seat = quiet_int(accounts.seat_viewer_id) == viewer_id;
  const auto [cause, message] = diagnose(active, session_label, holds_seat);
  return DynObject{{"cause", cause},
                   {"message", message},
                   {"detail", py_str_prefix(py_str_or_empty(active["last_error"]), kLongestDetail)},
                   {"active_slug", active["slug"]},
                   {"active_label", account_label_get(active)},
                   {"active_has_password", has_transfer_password(active)},
                   {"session_slug", account_slug_get(session)},
                   {"session_label", session_label},
                   {"session_viewer_id", viewer_id},
                   {"session_holds_seat", holds_seat}};
}

GameAccount account_in_use(const GameAccountStore& store, i64 viewer_id) {
  // For an id of 0 or less the look-up answers null, so without a session the active account is
  // taken.
  GameAccount account = store.find_by_viewer(viewer_id);
  return account.is_null() ? store.account_store_active() : account;
}

VisitPlan visit_plan(const GameAccountStore& store, std::span<const std::string> slugs,
                     i64 viewer_id) {
  VisitPlan plan{.visited = {}, .home = account_in_use(store, viewer_id)};
  for (const std::string& slug : slugs) {
    if (GameAccount account = store.account_by_slug(slug); !account.is_null()) {
      plan.visited.push_back(std::move(account));
    }
  }
  // Ids are compared, not slugs. A visit to the home account alone moves nothing and needs no
  // password; one other account in the list is enough to need it.
  const bool leaves_home = std::ranges::any_of(plan.visited, [&](const GameAccount& account) {
    return viewer_id_get(account) != viewer_id_get(plan.home);
  });
  if (!plan.home.is_null() && leaves_home && !has_transfer_password(plan.home)) {
    plan.refusal = visit_guard_text(plan.home);
  }
  return plan;
}

std::string visit_guard_text(const GameAccount& home) {
  return fmt::format(
      "Save {0}'s Data Link password first: a visit Data Links into each account and then comes "
      "back, and without it Velmor cannot come back to {0}.",
      account_label_get(home));
}

std::optional<std::string> switch_guard_text(const GameAccountStore& store,
                                             const GameAccount& current,
                                             std::string_view target_slug, i64 viewer_id) {
  if (current.is_null() || account_slug_get(current) == target_slug) return std::nullopt;
  if (has_transfer_password(current)) return std::nullopt;
  const i64 current_id = viewer_id_get(current);
  // The seat counts from two sides, the stored record and the running session, as either shows
  // that switching takes it away from this account.
  const bool is_seated =
      current_id == store.seat_viewer_id_read() || (viewer_id != 0 && current_id == viewer_id);
  if (!is_seated) return std::nullopt;
  return fmt::format(
      "Save {0}'s Data Link password first, or Velmor cannot sign back into it: switching moves "
      "this Steam account's seat to the other account, and {0} has no other way back. (Send force "
      "to switch anyway.)",
      account_label_get(current));
}

std::vector<GameAccount> accounts_except_slugs(const GameAccountStore& store,
                                               std::span<const std::string> slugs) {
  std::vector<GameAccount> accounts = store.accounts_list_read();
  std::erase_if(accounts, [&](const GameAccount& account) {
    return contains(slugs, account_slug_get(account));
  });
  return accounts;
}

}  // namespace velmor::accounts
