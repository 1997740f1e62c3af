/*
 * Runs one reward claim from start to end and turns the outcome into a single result object. The
 * gated entry finds the account, checks whether a claim is due, then hands a copy of the request
 * to the flow, which runs the present step and the mission step in turn over one shared ClaimWork.
 * Both steps write their own member of the result and append to the same error and log lists,
 * which the flow merges afterwards. The Carats gained come from the client's cached coin data,
 * read before the first request and again after a Home refresh, so that order matters. Recording
 * comes after the result is filled in, because the stored summary is built from it.
 */
#include "activities/dailies/claims/claim_flow.h"

#include <fmt/format.h>

#include "accounts/activity/claims_summary.h"
#include "core/log/log.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("claimables");

// A whole number as a claim count: unsigned ones beyond 64 signed bits, floats and the rest are 0.
i64 claimed_count(const DynValue& value) {
  if (!value.is_int()) return 0;
  return try_int(value).value_or(0);
}

// A value that py_int_or_zero cannot convert makes attempt return nothing, which becomes 0 here,
// so building a summary never fails on an odd field.
i64 lenient_int(const DynValue& value) {
  return attempt([&] { return py_int_or_zero(value); }).value_or(0);
}

// A non-empty slug in the request wins; otherwise the sink looks the account up by viewer id. An
// empty answer counts as no account.
std::optional<std::string> claim_slug(const ClaimHooks& hooks, const ClaimRequest& request) {
  if (request.slug && !request.slug->empty()) return request.slug;
  if (!hooks.sink.account_slug_for_viewer) return std::nullopt;
  std::string slug = hooks.sink.account_slug_for_viewer(request.viewer_id);
  if (slug.empty()) return std::nullopt;
  return slug;
}

DynArray texts_to_json_array(const std::vector<std::string>& texts) {
  return DynArray(texts.begin(), texts.end());
}

DynArray combined_rewards(const DynObject& result) {
  DynArray combined;
  for (const auto& [member, source] :
       {std::pair{"gifts", "gift"}, std::pair{"missions", "mission"}}) {
    const DynArray* rewards = result[member]["rewards"].as_array();
    if (!rewards) continue;
    for (const DynValue& reward : *rewards) {
      // The source is set before the fields are copied, so a reward that is not an object still
      // yields an item, holding its source alone.
      DynObject item{{"source", source}};
      if (const DynObject* fields = reward.as_object()) {
        for (const auto& entry : *fields) item.set(entry.key, entry.value);
      }
      combined.push_back(std::move(item));
    }
  }
  return combined;
}

}  // namespace

// Nothing means that the total is unknown, which callers must keep apart from 0: no data, an empty
// object or a failed conversion. With "fcoin" 1200 and "coin" 50 the total is 1250.
std::optional<i64> carats_total(const std::optional<DynValue>& coin_info) {
  if (!coin_info || !coin_info->is_object() || coin_info->as_object()->size() == 0) {
    return std::nullopt;
  }
  return attempt(
      [&] { return py_int_or_zero((*coin_info)["fcoin"]) + py_int_or_zero((*coin_info)["coin"]); });
}

std::string claim_summary_text(const DynValue& result) {
  return accounts::rewards_text(lenient_int(result["carats"]),
                                lenient_int(result["gifts"]["claimed"]),
                                lenient_int(result["missions"]["claimed"]));
}

bool claims_enabled(const ClaimHooks& hooks, const std::string& slug) {
  if (!hooks.sink.social_overlay_read) return true;
  const DynValue overlay = hooks.sink.social_overlay_read(slug);
  if (!overlay.is_object() || !overlay.as_object()->contains("run_claim")) return true;
  return overlay["run_claim"].truthy();
}

// The stored day is compared as text, so a stamp that is not a string is converted first. Without
// a state reader nothing counts as claimed.
bool claimed_on_day(const ClaimHooks& hooks, const std::string& slug) {
  if (!hooks.sink.state_read) return false;
  const DynValue state = hooks.sink.state_read(slug);
  if (!state.is_object()) return false;
  const DynValue& stamp = state["claim_done_day"];
  return (stamp.truthy() ? py_str(stamp) : std::string()) == hooks.day;
}

std::optional<DynValue> claim_rewards_if_due(ClaimApi& api, const ClaimHooks& hooks,
                                             const ClaimRequest& request, bool forced,
                                             const ClaimLog& log) {
  const std::optional<std::string> slug = claim_slug(hooks, request);
  if (!slug) return std::nullopt;
  // Forcing skips both the account's switch and the check for today, but not the need for an
  // account above.
  if (!forced && (!claims_enabled(hooks, *slug) || claimed_on_day(hooks, *slug))) {
    return std::nullopt;
  }
  ClaimRequest resolved = request;
  // Passing the resolved slug on lets claim_result_record use the same account without looking it
  // up a second time.
  resolved.slug = slug;
  DynValue result = claim_rewards_flow(api, hooks, resolved);
  std::vector<std::string> errors;
  if (const DynArray* listed = result["errors"].as_array()) {
    for (const DynValue& error : *listed) {
      if (error.is_string()) errors.push_back(*error.as_string());
    }
  }
  if (log) {
    if (!errors.empty()) {
      log(fmt::format("Reward collection: {}", join(errors, "; ")), "warning");
    } else {
      log(fmt::format("Reward collection: {}.", claim_summary_text(result)), "info");
    }
  }
  return result;
}

DynValue claim_rewards_flow(ClaimApi& api, const ClaimHooks& hooks, const ClaimRequest& request) {
  const std::optional<i64> carats_before = carats_total(api.cached_coin_info());
  ClaimWork work;
  // These zero members are what stays when a step finds nothing to claim, since both steps then
  // return without writing theirs.
  work.result = DynObject{{"success", true},
                          {"gifts", DynObject{{"claimed", 0}, {"rewards", DynArray{}}}},
                          {"missions", DynObject{{"claimed", 0}, {"rewards", DynArray{}}}},
                          {"unknown", false}};
  present_box_claim(api, hooks.item_names, work);
  try {
    api.named_request(game::endpoint::kPresentArchive,
                      DynObject{{"add_voice_data_array", DynArray{}},
                                {"add_home_story_data_array", DynArray{}},
                                {"request_directory_card", true}});
  } catch (const game::GameApiError& error) {
    // A refusal here is only noted in the log, not in the errors, so it neither changes "success"
    // nor keeps the day from being marked as claimed.
    work.log.push_back(
        fmt::format("Archive: couldn't open it ({}) — claiming missions anyway.", error.what()));
  }
  mission_claim(api, hooks.item_names, work);
  for (const std::string& note : work.log) kLog.info("[claimables] {}", note);

  DynObject& result = work.result;
  DynArray rewards = combined_rewards(result);
  const i64 gifts = claimed_count(result["gifts"]["claimed"]);
  const i64 missions = claimed_count(result["missions"]["claimed"]);
  const i64 total = gifts + missions;
  // Success is lost only when nothing at all came in and something failed. If the gifts fail but 3
  // missions are claimed, "success" stays true while "errors" is filled, and the record then still
  // treats the claim as not ok.
  if (total == 0 && !work.errors.empty() && rewards.empty()) result.set("success", false);
  result.set("errors", texts_to_json_array(work.errors));
  result.set("log", texts_to_json_array(work.log));
  result.set("rewards", std::move(rewards));
  result.set("total_claimed", total);
  result.set("carats", 0);
  // With nothing claimed there is no Home refresh and no notification, yet the outcome is
  // recorded, so an empty but error-free claim also marks the day as done.
  if (total == 0) {
    claim_result_record(hooks, request, result);
    return result;
  }
  if (carats_before || request.refresh_home) {
    const std::optional<DynValue> home = home_refresh_after_claim(api);
    if (request.refresh_home && home) result.set("home", *home);
    const std::optional<i64> carats_after = carats_total(api.cached_coin_info());
    if (carats_before && carats_after) {
      // A gain of 1000 to 1250 is reported as 250; a drop from 1000 to 900 is reported as 0, not
      // as a negative gain.
      result.set("carats", std::max<i64>(*carats_after - *carats_before, 0));
    }
  }
  claim_result_record(hooks, request, result);
  if (hooks.notifier) {
    services::notify_event(*hooks.notifier, "rewards_claimed",
                           DynObject{{"message", fmt::format("Claimed {} item(s).", total)},
                                     {"gifts", gifts},
                                     {"missions", missions}});
  }
  return result;
}

}  // namespace velmor::activities
