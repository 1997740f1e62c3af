/*
 * Runs the two ways a visit gives to club requests, on the same rules and senders. The automatic
 * way loads the page if needed, reads the candidates, drops those already tried, and sends one
 * bulk request before it falls back to single gifts. The queued way checks membership and the
 * tried ids, looks for its request among the candidates and sends one gift. Both flag the club as
 * changed and record a gift that was made as a result.
 */
#include "activities/social/club/donations.h"

#include <algorithm>

#include "activities/social/actions/social_action_run.h"
#include "activities/social/club/club_data.h"
#include "activities/social/club/club_state_read.h"
#include "activities/social/club/donation_send.h"
#include "activities/social/common/action_args.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "career/start/account_view.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr std::string_view kAutoLabel = "Auto-donate";
constexpr std::string_view kAutoKind = "club_auto_donate";

// No queued action stands behind an automatic gift, hence the fixed kind and label and the empty
// args.
DynValue auto_record(const SocialVisitContext& context, bool ok, std::string message) {
  return DynObject{
      {"at", context.host.now()}, {"kind", kAutoKind}, {"label", kAutoLabel},
      {"args", DynObject{}},      {"ok", ok},          {"message", std::move(message)}};
}

// Removes in place and keeps the order, so the requests that close soonest still come first.
std::vector<DonationCandidate> untried(const SocialVisitContext& context,
                                       std::vector<DonationCandidate> candidates) {
  std::erase_if(candidates, [&](const DonationCandidate& candidate) {
    return context.tried_ids.contains(request_member_int(candidate.request, "request_id"));
  });
  return candidates;
}

// One by one, until a gift fails; answers the number given.
i64 donate_singly(SocialVisitContext& context, const std::vector<DonationCandidate>& candidates) {
  i64 donated = 0;
  for (const DonationCandidate& candidate : candidates) {
    // A stop is honoured between gifts, so a gift that was sent also has its answer recorded.
    if (context.stop_requested()) break;
    try {
      if (club_donation_send(context, candidate.request, candidate.count) ==
          SendOutcome::NothingToGive) {
        // Nothing was sent, so there is neither a count nor a pause; a later candidate may ask for
        // another item that is held.
        continue;
      }
    } catch (const game::CallStopped&) {
      // A stopped call has to leave the chore; the handler below would report it as a refused
      // gift.
      throw;
    } catch (const Error& error) {
      const std::string text = py_err_message(error);
      const std::string id = py_str(value_member(candidate.request, "request_id"));
      context.log("warning", fmt::format("Club donation to request {} refused: {} - not retried "
                                         "today.",
                                         id, text));
      social_result_report(
          context,
          auto_record(context, false, fmt::format("request {}: {} - not retried today", id, text)));
      // The candidates after the failed one were never marked as tried, so a later visit can still
      // give to them.
      break;
    }
    ++donated;
    social_pause(context);
  }
  return donated;
}

void donate_what_is_open(SocialVisitContext& context) {
  if (!context.own_club_page) {
    context.own_club_page = career::reply_data_or_empty(context.api.own_club_load());
  }
  context.club_changed = true;
  // The distinct list asks for each item's count once, however many requests want it.
  const std::vector<DonationCandidate> candidates =
      untried(context, club_donation_read(context, club_request_held_counts(context, true)));
  if (context.stop_requested()) return;
  i64 donated = 0;
  const BulkOutcome bulk = club_bulk_donate(context, candidates);
  // BulkDone ends the attempt even with 0 donations, as that can stand for a lost answer; only
  // BulkNotDone leads to single gifts.
  if (const auto* done = std::get_if<BulkDone>(&bulk)) {
    donated = done->donations;
    if (donated > 0) social_pause(context);
  } else {
    donated = donate_singly(context, candidates);
  }
  if (donated == 0) return;
  // Read after the senders merged their answers into the page, so it includes the gifts just made,
  // as in "donated to 3 request(s) (7/10 today)".
  const i64 count =
      value_to_i64_or_zero(value_member(*context.own_club_page, "daily_donated_count"));
  social_result_report(context, auto_record(context, true,
                                            fmt::format("donated to {} request(s) ({}/{} today)",
                                                        donated, count, kDonationsPerDay)));
  context.log("info", fmt::format("Club: donated to {} open request(s).", donated));
}

}  // namespace

void club_auto_donate(SocialVisitContext& context, const std::vector<std::string>& paused,
                      const std::string& today) {
  if (contains(paused, std::string("donate")) || context.stop_requested()) return;
  chore_attempt(context, "donate", kAutoLabel, today, [&] { donate_what_is_open(context); });
}

void club_donate(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  context.club_changed = true;
  // Checked before the page is loaded, so an account without a club costs no game request.
  if (club_membership_read(context.home) == 0) {
    social_action_result(context, action, false, "this account is not in a club");
    return;
  }
  club_reply_ensure(context);
  const std::vector<DonationCandidate> candidates =
      club_donation_read(context, club_request_held_counts(context, false));
  // A missing request id throws here and does not become a failed result.
  const i64 request_id = value_to_i64(dict_get_required(args, "request_id"));
  // Comes before the search, so that a request tried today gets this answer even when it is also
  // closed or full.
  if (context.tried_ids.contains(request_id)) {
    social_action_result(context, action, false,
                         "already tried today - one attempt per request per day");
    return;
  }
  const auto candidate = std::ranges::find_if(candidates, [&](const DonationCandidate& entry) {
    return request_member_int(entry.request, "request_id") == request_id;
  });
  // The rules only leave a request out and give no reason, so the message has to list all the
  // possible ones.
  if (candidate == candidates.end()) {
    social_action_result(
        context, action, false,
        "that request can't take a donation from this account (closed, full, its "
        "own, already given 2, none of the item held, or 10 donations made today)");
    return;
  }
  constexpr i64 kWantedByDefault = 2;
  const DynValue& num = args["num"];
  // An absent num, or one of 0, means 2. The candidate's count still limits it: num 5 with a count
  // of 1 sends 1.
  const i64 wanted = num.truthy() ? value_to_i64(num) : kWantedByDefault;
  if (club_donation_send(context, candidate->request, std::min(wanted, candidate->count)) ==
      SendOutcome::Given) {
    social_action_result(context, action, true,
                         fmt::format("donated to request {}",
                                     py_str(value_member(candidate->request, "request_id"))));
  } else {
    social_action_result(context, action, false, "none of that item held");
  }
  social_pause(context);
}

}  // namespace velmor::activities
