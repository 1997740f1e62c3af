/*
 * Stores the outcome of a claim for the account and fetches the Home data again after one.
 * Recording works through optional sink hooks: it settles on an account, derives one strict
 * verdict from the result, appends an event if asked to, then updates the account's state. That
 * state holds the day stamp that later decides whether another claim is due. The refresh feeds the
 * client's cache, from which the claim flow then reads the new coin total.
 */
#include <cmath>

#include "activities/dailies/chores_run_reply.h"
#include "activities/dailies/claims/claim_flow.h"
#include "core/log/log.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("claimables");

i64 lenient_int(const DynValue& value) {
  return attempt([&] { return py_int_or_zero(value); }).value_or(0);
}

// A failed claim shows its joined errors as the subtitle and falls back to the summary when no
// error text exists.
accounts::ActivityEvent claim_event(const ClaimRequest& request, const DynValue& result, bool ok,
                                    const std::string& summary,
                                    const std::vector<std::string>& errors) {
  return {.kind = "claim",
          .title = ok ? "Rewards collected" : "Reward collection failed",
          .sub = ok || errors.empty() ? summary : join(errors, "; "),
          .detail = DynObject{{"source", request.source},
                              {"carats", lenient_int(result["carats"])},
                              {"presents", lenient_int(result["gifts"]["claimed"])},
                              {"missions", lenient_int(result["missions"]["claimed"])}},
          .ok = ok};
}

}  // namespace

void claim_result_record(const ClaimHooks& hooks, const ClaimRequest& request,
                         const DynValue& result) {
  std::string slug = request.slug.value_or("");
  // This lookup serves requests that reach the flow directly, without a slug resolved beforehand.
  if (slug.empty() && hooks.sink.account_slug_for_viewer) {
    slug = hooks.sink.account_slug_for_viewer(request.viewer_id);
  }
  if (slug.empty()) return;
  if (hooks.sink.account_slug_ok && !hooks.sink.account_slug_ok(slug)) return;
  const std::string summary = claim_summary_text(result);
  std::vector<std::string> errors;
  if (const DynArray* listed = result["errors"].as_array()) {
    for (const DynValue& error : *listed) {
      if (error.is_string()) errors.push_back(*error.as_string());
    }
  }
  // Stricter than "success": one error text or an unsettled busy answer is enough to make the
  // claim not ok, even if other rewards came in.
  const bool ok = result["success"].truthy() && errors.empty() && !result["unknown"].truthy();
  if (request.notify && hooks.sink.event_append) {
    // The append is wrapped in attempt so that its failure does not keep the state below from
    // being updated.
    attempt(
        [&] { hooks.sink.event_append(slug, claim_event(request, result, ok, summary, errors)); });
  }
  if (!hooks.sink.state_update) return;
  // A NaN or infinite time is stored as an empty value instead of a number.
  const DynValue at = std::isfinite(hooks.now) ? DynValue(hooks.now) : DynValue();
  try {
    hooks.sink.state_update(slug, [&](DynValue& state) {
      state.set(
          "last_claim",
          DynObject{{"at", at}, {"ok", ok}, {"summary", summary}, {"source", request.source}});
      // The day is stamped only for an ok claim. After a partial failure claimed_on_day stays
      // false, so a later unforced claim on the same day runs again.
      if (ok) state.set("claim_done_day", hooks.day);
    });
  } catch (const Error& error) {
    kLog.info("[claimables] couldn't record the claim: {}", error.what());
  }
}

std::optional<DynValue> home_refresh_after_claim(ClaimApi& api) {
  try {
    DynValue reply = api.named_request(game::endpoint::kLoad, DynObject{{"adid", ""}});
    // This must happen before the caller asks for the cached coin info again, or the Carats gained
    // would be worked out from the old total.
    api.home_data_absorb(reply_data_object(reply).members());
    return reply;
  } catch (const game::GameApiError& error) {
    kLog.info("[claimables] couldn't refresh Home after the claim: {}", error.what());
    return std::nullopt;
  }
}

}  // namespace velmor::activities
