// The dashboard's requests about saved accounts: list, save, delete, check, and the starts of the
// account jobs. A refusal is an ordinary answer, {"success": false, "detail": ...}; an Error that
// one throws is a fault of the program, not of the request.
#pragma once

#include <span>

#include "control/accounts/account_job.h"

namespace velmor::control {

inline constexpr std::string_view kAccountJobBusyText =
    "An account switch or visit is in progress - try again when it finishes.";
inline constexpr std::string_view kJobAlreadyRunningText =
    "An account switch or visit is already in progress.";
inline constexpr std::string_view kNoRewardClaimsText =
    "Collecting rewards comes with the dailies, which this version of Velmor does not run. A visit "
    "still refreshes each account.";
// Stands for "keep the saved password".
inline constexpr std::string_view kPasswordMask = "***";

// Runs `work` on a session that may ask the game about Data Links: the program's own, under the
// client's lock, or else a fresh one that replaces nothing. Answers why there is none.
std::optional<std::string> with_checking_session(
    SignInHost& host, const std::function<void(game::GameSession& session)>& work);

// {running, mode, slug, phase, error, detail, results, log}, with the newest few log lines.
// Throws TypeError for results or a log that is no list.
DynObject account_visit_status(const DynValue& status);

// The whole accounts page: {success, active_slug, seat_viewer_id, attention, session_viewer_id,
// accounts, cap, over_cap, op}.
DynObject accounts_listing(SignInHost& host, std::span<const DynValue> career_records);

struct AccountSaveBody {
  std::string slug;
  std::string label;
  i64 viewer_id = 0;
  std::string transfer_password{kPasswordMask};
  bool verify = false;
};

// {success, account, verified, detail, moving}; a new password for the active account that waits
// for one starts the switch to it.
DynObject account_save_request(AccountJobs& jobs, const AccountSaveBody& body);
// {success, accounts, detail?}.
DynObject account_delete_request(SignInHost& host, const std::string& slug);
// Asks the game whether the saved Trainer ID and Data Link password go together: {success, name,
// detail}.
DynObject account_verify(SignInHost& host, const std::string& slug);

struct AccountVisitRequest {
  std::string slug;
  DynArray slugs;
  bool all = false;
};

// {success, strands?, detail}. Throws TypeError for a list or an object among the slugs.
DynObject account_visit(AccountJobs& jobs, const AccountVisitRequest& request, bool collect);
// {success, strands?, detail}.
DynObject account_switch_request(AccountJobs& jobs, const std::string& slug, bool force);
// {success, moving?, needs_password?, detail}.
DynObject account_reach_request(AccountJobs& jobs);

}  // namespace velmor::control
