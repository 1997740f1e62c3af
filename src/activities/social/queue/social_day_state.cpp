/*
 * Decides from the saved state whether a visit has upkeep to do, and reads the club's donation
 * count and penalty end. A queue with anything in it settles the question at once. Otherwise
 * donation, item request and team choice are tested in turn, each skipped while its kind is paused
 * today, and the first one due answers true.
 */
#include "activities/social/queue/social_day_state.h"

#include <fmt/core.h>

#include <set>

#include "activities/social/club/club_readers.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_values.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// The game allows this many donations a day; below it a stale club is worth a fresh look.
constexpr i64 kDonationsBeforeDone = 9;
// A penalty that ends within this many seconds of the account's own kick is that kick's.
constexpr double kKickPenaltyWindow = 93'600;

// A pause counts only while its value equals today's text, so it lapses with the day and needs no
// clearing. An empty value means no pauses; anything else that is not an object throws.
std::set<std::string> paused_today(const DynValue& paused, std::string_view today) {
  std::set<std::string> kinds;
  if (!paused.truthy()) return kinds;
  if (!paused.is_object()) {
    throw social_error(fmt::format("'{}' object has no attribute 'items'", paused.type_name()));
  }
  const DynValue day = std::string(today);
  for (const auto& [kind, value] : paused.members()) {
    if (json_value_eq(value, day)) kinds.insert(kind);
  }
  return kinds;
}

}  // namespace

bool social_day_state(const DynValue& state, const AccountVisitPlan& plan, double now,
                      const SocialPacing& pacing) {
  if (state["social_queue"].truthy()) return true;
  if (!pacing.due_check) return false;
  const std::string today = social_day_text(now);
  const std::set<std::string> paused = paused_today(state["social_paused"], today);
  const DynValue& club = state["club"];
  const bool in_club = value_get(club, "in_club").truthy();

  // The interval keeps a freshly read club from being due on every visit: with 3600, a read 600
  // seconds old is not due yet, one 4000 seconds old is.
  if (plan.auto_donate && !paused.contains("donate") && in_club &&
      club_donated_today(club, now) <= kDonationsBeforeDone &&
      now - float_or_zero(value_get(club, "updated_at")) > pacing.due_interval) {
    return true;
  }
  const double request_end = float_or_zero(value_get(club, "request_open_until"));
  if (plan.request_item != 0 && in_club && now >= request_end && !paused.contains("request") &&
      now >= club_request_next_at(state, request_end)) {
    return true;
  }
  if (plan.team_auto && !paused.contains("team")) {
    // A missing day differs from today too, so a team never chosen is due.
    const DynValue& day = value_get(state["team"], "day");
    if (!json_value_eq(day, DynValue(today))) return true;
  }
  return false;
}

i64 club_donated_today(const DynValue& club, double now) {
  const DynValue& updated = value_get(club, "updated_at");
  if (!updated.truthy()) return 0;
  const double updated_at = value_to_f64(updated);
  // A count read on another day says nothing about today and is answered as 0.
  if (updated_at == 0.0 || social_day_text(updated_at) != social_day_text(now)) return 0;
  return value_to_i64_or_zero(club["donated_today"]);
}

// With a kick at 1,000,000, penalty ends from 1,000,000 to 1,093,600 inclusive answer 0, while
// 1,100,000 is returned as it is. A `kicked_at` of 0 means no kick, and no penalty is then
// explained away.
double club_penalty_until(const DynValue& club, double kicked_at) {
  const double penalty_end = float_or_zero(value_get(club, "penalty_until"));
  if (kicked_at != 0 && penalty_end != 0 && penalty_end >= kicked_at &&
      penalty_end <= kicked_at + kKickPenaltyWindow) {
    return 0.0;
  }
  return penalty_end;
}

}  // namespace velmor::activities
