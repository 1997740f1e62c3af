// The reward claim: every waiting present and every completed mission's reward, in one pass. The
// dailies, the visits, the schedule and the dashboard enter it here.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "activities/dailies/claims/claim_api.h"

namespace velmor::activities {

using ClaimLog = std::function<void(std::string_view line, std::string_view level)>;

// Nothing when no claim was due: no account, the account's claims off, or claimed today (unless
// forced). Logs one line through `log`.
std::optional<DynValue> claim_rewards_if_due(ClaimApi& api, const ClaimHooks& hooks,
                                             const ClaimRequest& request, bool forced,
                                             const ClaimLog& log);
// The account claims on its own: its social settings' "run_claim", true when missing.
bool claims_enabled(const ClaimHooks& hooks, const std::string& slug);
// The account's state says that the rewards were claimed on the hooks' game day.
bool claimed_on_day(const ClaimHooks& hooks, const std::string& slug);
// Never throws: every failed part is a text of "errors" and "log".
DynValue claim_rewards_flow(ClaimApi& api, const ClaimHooks& hooks, const ClaimRequest& request);

// "1,250 Carats, 3 Presents, 1 Mission reward", or "nothing waiting".
std::string claim_summary_text(const DynValue& result);
std::optional<i64> carats_total(const std::optional<DynValue>& coin_info);

// The two claiming steps; each writes its member of the result and adds its notes.
void present_box_claim(ClaimApi& api, const std::map<i64, std::string>& names, ClaimWork& work);
void mission_claim(ClaimApi& api, const std::map<i64, std::string>& names, ClaimWork& work);

// Reply checks.
bool reply_result_ok(const DynValue& reply);
i64 rest_present_count(const DynValue& data);
struct ClaimUnclear {};
// Mission type to the ids of its claimable missions; or the request's error text, or unclear.
using MissionListRead = std::variant<std::string, ClaimUnclear, std::map<i64, std::vector<i64>>>;
MissionListRead mission_list_read(ClaimApi& api, bool strict);

// The account state's last_claim and claim_done_day, and the "claim" event. Never throws.
void claim_result_record(const ClaimHooks& hooks, const ClaimRequest& request,
                         const DynValue& result);
// The Home data again, into the client's cache; nothing when the game refused.
std::optional<DynValue> home_refresh_after_claim(ClaimApi& api);

}  // namespace velmor::activities
