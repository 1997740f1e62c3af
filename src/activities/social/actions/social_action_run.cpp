/*
 * Runs a visit's queued actions in order, then the automatic chores if the pacing marks them as
 * due. Each action is looked up in the stored queue again, marked finished before its handler
 * runs, and unmarked if a stop or a first busy answer means it should be sent later. An ordinary
 * error becomes a failed result, and the loop goes on. The outcome is left on the context, in
 * finished_actions, busy_actions, pauses and club_request_next. A stop ends the run without an
 * error.
 */
#include "activities/social/actions/social_action_run.h"

#include <algorithm>

#include "activities/social/actions/social_action_exec.h"
#include "activities/social/club/club_data.h"
#include "activities/social/club/club_readers.h"
#include "activities/social/club/club_requests.h"
#include "activities/social/club/club_state_read.h"
#include "activities/social/club/donations.h"
#include "activities/social/common/action_kinds.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "activities/social/team_trials/team_pick.h"
#include "core/ranges.h"
#include "core/text/unicode.h"
#include "core/time/date_time.h"
#include "core/time/time_parse.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr std::string_view kUnknownAction = "not an action this version knows";
constexpr std::string_view kBusyKept =
    "the game was busy (208) - kept for one more try on the next visit, after re-reading";
constexpr std::string_view kBusyDropped =
    "the game was busy (208) - it may have gone through; not re-sent, so nothing is spent twice. "
    "The next visit shows whether it did";

// Whether the account's queue, as it stands now, still holds an entry with this id.
bool still_queued(const SocialVisitContext& context, const DynValue& id) {
  // Read afresh for each action, so an entry removed while earlier actions ran is skipped. A queue
  // that can't be read as a list counts as holding nothing.
  const DynValue state = context.states.read_or_empty(context.slug);
  const DynValue& queue = state["social_queue"];
  if (!queue.truthy()) return false;
  const DynArray entries = attempt([&] { return py_list(queue); }).value_or(DynArray{});
  return std::ranges::any_of(entries,
                             [&](const DynValue& entry) { return json_value_eq(entry["id"], id); });
}

void forget(std::vector<DynValue>& ids, const DynValue& id) {
  std::erase_if(ids, [&](const DynValue& listed) { return json_value_eq(listed, id); });
}

std::string_view kind_text(const DynValue& action) { return action["kind"].text(); }

void busy_rule(SocialVisitContext& context, const DynValue& action) {
  const DynValue& id = action["id"];
  // A first busy answer moves the id from the finished to the busy list, provided the kind may be
  // sent again. If the entry already carries busy_retry, or the kind may not be repeated, the id
  // stays finished and the action is not sent a second time.
  if (action_kind_resent(action["kind"]) && !action["busy_retry"].truthy()) {
    forget(context.finished_actions, id);
    context.busy_actions.push_back(id);
    social_action_result(context, action, false, std::string(kBusyKept));
  } else {
    social_action_result(context, action, false, std::string(kBusyDropped));
  }
}

void action_run(SocialVisitContext& context, const DynValue& action) {
  const DynValue& id = action["id"];
  if (!still_queued(context, id)) return;
  // Marked before the handler runs, so a refusal, an unknown kind or an ordinary error also counts
  // as finished. Only the stop handler and busy_rule take the mark back.
  context.finished_actions.push_back(id);

  const DynValue& given = action["args"];
  DynValue args = DynObject{};
  // Missing or empty args become an empty object. Other values that are not objects are refused
  // before any handler runs, with the conversion error for a known kind and the unknown-action
  // text for the rest.
  if (given.is_object()) {
    args = given;
  } else if (given.truthy()) {
    const bool known = known_action_kind_find(kind_text(action)) != nullptr;
    social_action_result(
        context, action, false,
        known ? dict_conversion_error(given).message() : std::string(kUnknownAction));
    return;
  }
  try {
    if (social_action_exec(context, action, args) == ActionOutcome::UnknownKind) {
      social_action_result(context, action, false, std::string(kUnknownAction));
    }
  } catch (const game::CallStopped&) {
    // A stop cut the pacing wait short: the request was not sent, so the action stays queued.
    forget(context.finished_actions, id);
    throw;
  } catch (const Error& error) {
    if (is_busy_error(error)) {
      busy_rule(context, action);
    } else {
      social_action_result(context, action, false, py_err_message(error));
    }
  }
}

// The chore keys whose stored pause holds today's game day.
std::vector<std::string> paused_today(const DynValue& state, const std::string& today) {
  std::vector<std::string> keys;
  const DynValue& paused = state["social_paused"];
  if (!paused.truthy()) return keys;
  // A malformed value throws before any chore has started, since chores_run builds this list
  // first.
  if (!paused.is_object()) {
    throw social_error(fmt::format("'{}' object has no attribute 'items'", paused.type_name()));
  }
  for (const DynEntry& entry : paused.members()) {
    // A pause holds the game day it was set on, so it lapses by itself once the day text changes;
    // nothing has to clear it.
    if (json_value_eq(entry.value, DynValue(today))) keys.push_back(entry.key);
  }
  return keys;
}

void team_chore(SocialVisitContext& context, const DynValue& state, const std::string& today,
                const std::vector<std::string>& paused) {
  const DynValue& team = state["team"];
  if (team.truthy() && !team.is_object()) {
    throw social_error(fmt::format("'{}' object has no attribute 'get'", team.type_name()));
  }
  // A team already stored for today ends the chore before the pause and stop checks.
  if (json_value_eq(team["day"], DynValue(today))) return;
  if (contains(paused, std::string("team")) || context.stop_requested()) return;
  // The chore has no queue entry, so it builds an action with a kind and empty args for the result
  // record to use.
  const DynValue action = DynObject{{"kind", "team_autoselect"}, {"args", DynObject{}}};
  chore_attempt(context, "team", "Team auto-select", today,
                [&] { team_trials_team_pick(context, action, true); });
}

void request_chore(SocialVisitContext& context, const DynValue& state, double now,
                   const std::string& today, const std::vector<std::string>& paused) {
  const ClubBlock club = club_data_read(context.home);
  const double end = game_time_seconds(club.circle_user["item_request_end_time"]);
  // While the last request is still open, there is nothing to do.
  if (now < end) return;
  // Without an end time the request may go at once. Otherwise the time chosen earlier for this end
  // is used, and 0 leads to a new draw.
  double at = end > 0 ? club_request_next_at(state, end) : now;
  if (at == 0) {
    const double delay = request_delay_draw(context, context.pacing);
    // The chosen time is kept with the end it belongs to, so later visits wait for the same moment
    // instead of drawing again. With an end of 1000 and a delay of 300, a visit at 1100 returns
    // below and one at 1300 sends the request.
    context.club_request_next = DynObject{{"after", end}, {"at", end + delay}};
    context.log("info", fmt::format("Keep it requested: the next request goes after {}.",
                                    format_time(local_time_of(end + delay), "%H:%M")));
    at = end + delay;
  }
  // Also tested right after a draw: if the visit comes long after the end, the new time may
  // already have passed and the request goes out in this same visit.
  if (at > now) return;
  const DynObject args{{"item_id", context.plan.request_item}};
  club_item_request(context, paused, today,
                    DynObject{{"kind", "club_request_item"}, {"args", args}}, args);
}

void chores_run(SocialVisitContext& context) {
  // State, time and paused keys are read once here, so the chores below judge by the same day even
  // if the reset falls between them.
  const DynValue state = context.states.read_or_empty(context.slug);
  const double now = context.host.now();
  const std::string today = social_day_text(now);
  const std::vector<std::string> paused = paused_today(state, today);
  if (context.plan.team_auto) team_chore(context, state, today, paused);
  // The team chore comes before this check because it needs no club; the request and the donation
  // do.
  if (club_membership_read(context.home) == 0) return;
  if (context.plan.request_item != 0) request_chore(context, state, now, today, paused);
  if (context.plan.auto_donate) club_auto_donate(context, paused, today);
}

double unit_draw(SocialVisitContext& context) {
  // The top 53 bits scaled by 2^-53 give a number from 0 up to but not including 1.
  return static_cast<double>(context.random.next_u64() >> 11) * 0x1.0p-53;
}

}  // namespace

// The stop request is looked at before each action and again before the chores. Only a stop is
// caught here, so another error thrown by chores_run itself reaches the caller.
void social_action_run(SocialVisitContext& context, const DynArray& actions) {
  try {
    for (const DynValue& action : actions) {
      if (context.stop_requested()) return;
      action_run(context, action);
    }
    if (!context.pacing.due_check || context.stop_requested()) return;
    chores_run(context);
  } catch (const game::CallStopped&) {
    // The user stopped the visit; what ran so far stands.
  }
}

// Two draws, in this order: one for the base between wait_min and wait_max, one for a factor
// within the jitter around 1. With 60, 120 and 0.25, draws of 0.5 and 0 give 90 * 0.75 = 67.5. A
// base of 60 with the same factor gives 45 and is raised to 60, while a long wait may go beyond
// wait_max, up to nearly 150.
double request_delay_draw(SocialVisitContext& context, const SocialPacing& pacing) {
  const double base = pacing.wait_min + (pacing.wait_max - pacing.wait_min) * unit_draw(context);
  const double factor = (1 - pacing.wait_jitter) + 2 * pacing.wait_jitter * unit_draw(context);
  return std::max(base * factor, pacing.wait_min);
}

// Builds the error without throwing it; the texts follow those of Python's dict(). The caller
// passes only non-empty values that are not objects, so value[0] exists for an array. A string
// "abc" reports length 1, [[1, 2, 3]] reports length 3, and a plain number is "not iterable".
Error dict_conversion_error(const DynValue& value) {
  constexpr std::string_view kLength =
      "dictionary update sequence element #0 has length {}; 2 is required";
  if (value.is_string()) return social_error(fmt::format(kLength, 1));
  if (!value.is_array()) {
    return social_error(fmt::format("'{}' object is not iterable", value.type_name()));
  }
  const DynValue& first = value[0];
  // Starts at 2 so that a first element that is neither string nor array skips the length message
  // and gets the last one.
  size_t length = 2;
  if (first.is_string()) length = utf8_decode(first.text()).size();
  if (first.is_array()) length = first.size();
  if (length != 2) return social_error(fmt::format(kLength, length));
  return social_error("cannot convert dictionary update sequence element #0 to a sequence");
}

// Stores today's game day under the chore's key, the value that paused_today compares, and adds a
// failed result. The result's kind is built from the key, so "team" becomes "auto_team".
void chore_pause(SocialVisitContext& context, std::string_view key, std::string_view label,
                 const std::string& text, const std::string& today) {
  context.pauses.set(key, today);
  context.log("warning", fmt::format("{} paused until the daily reset: {}", label, text));
  const double now = context.host.now();
  social_result_report(context, DynObject{{"at", now},
                                          {"kind", fmt::format("auto_{}", key)},
                                          {"label", label},
                                          {"args", DynObject{}},
                                          {"ok", false},
                                          {"message", text + " - paused until the daily reset"}});
}

void chore_attempt(SocialVisitContext& context, std::string_view key, std::string_view label,
                   const std::string& today, const std::function<void()>& chore) {
  try {
    chore();
  } catch (const game::CallStopped&) {
    throw;
  } catch (const Error& error) {
    // A busy answer is only logged: it sets no pause and adds no result, so the chore stays open
    // for the next visit. Another error pauses the chore for the rest of the game day, which keeps
    // a lasting failure from repeating on each visit.
    if (is_busy_error(error)) {
      context.log(
          "warning",
          fmt::format("{}: the game was busy (208) - tried again on the next visit.", label));
      return;
    }
    chore_pause(context, key, label, py_err_message(error), today);
  }
}

}  // namespace velmor::activities
