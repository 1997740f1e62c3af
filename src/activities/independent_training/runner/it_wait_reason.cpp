/*
 * Turns a start that did not lead to a running session into a wait: how many seconds, which log
 * lines and message to show, and which phase and flags to report. it_wait_reason chooses a builder
 * by the outcome's kind, and refusals are sorted further by code and circumstances. The functions
 * keep no state: delays grow because they read counters in ItWaitState, so whoever owns that state
 * has to advance and reset them between attempts.
 */
#include "activities/independent_training/runner/it_wait_reason.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// One TP point comes back every this many seconds.
constexpr i64 kSecondsPerTp = 600;
// Used only in the text of the busy line. The test in refusal() that lets the first two busy
// answers through is written out separately and has to change along with it.
constexpr u64 kBusyPerDay = 3;

// The delay in seconds by the steps already taken: 0 gives 300 (5 min), 1 gives 900 (15 min), and
// 2 or more give 1800 (30 min), where it stays.
u64 ladder(i64 step) { return step <= 0 ? 300 : step == 1 ? 900 : 1800; }
// The division drops the remainder, so 1260 seconds read as 21 min and 1290 do too.
u64 minutes(u64 delay) { return delay / 60; }

// The code in state.code wins, and other_code fills in only when that is empty. Branches that read
// state.code directly do not see the fallback.
std::optional<i64> effective_code(const ItWaitState& state) {
  return state.code ? state.code : state.other_code;
}

// The refusal that counts: it sets the strike flag and waits 5, 15 and then 30 min as strikes
// grow.
ItWaitReason counted_refusal(const ItWaitState& state, const ItClockText& clock_text) {
  ItWaitReason reason{.delay = ladder(state.strikes), .phase = "retrying", .strike = true};
  if (!state.answer_codes.empty()) {
    reason.lines.push_back(
        fmt::format("The game refused the start. Its answers this time: {}.", state.answer_codes));
  }
  // The strikes are those before this refusal, so 2 means the third in a row, as the text says.
  // Testing for equality shows this long hint at that step alone instead of repeating it at each
  // later strike.
  if (state.strikes == 2 && state.kind == ItStepOutcome::Refusal) {
    std::string line =
        "The game has refused every start variant three times in a row. Likely causes: the "
        "borrowed support card or the borrowed parent is one the game refuses for this setup, the "
        "parents' succession point is off after a game update, or a game update changed what a "
        "start must send. Try pinning a different borrowed support card, picking two of your own "
        "parents, or opening the game once so Velmor reads its new data.";
    if (!state.answer_codes.empty()) {
      line += fmt::format(" The game's answers so far: {}.", state.answer_codes);
    }
    reason.lines.push_back(std::move(line));
  }
  if (state.data_changed) {
    reason.lines.push_back(
        "The game data or app version changed recently - a refusal right after an update often "
        "clears once the new data is read, which Velmor does before every try.");
  }
  // An empty optional is unequal to both numbers, so a missing code simply gives false here.
  const bool window_code = state.code == 2508 || state.code == 2509;
  // Either code leads to the closed-window text even when the outcome's kind is a plain refusal.
  // The delay and the strike stay as set above.
  if (state.kind == ItStepOutcome::ScenarioClosed || window_code) {
    const std::string code_text = state.code ? fmt::format(" (code {})", *state.code) : "";
    reason.message = fmt::format(
        "The scenario window is closed{} - the game no longer accepts Independent Training starts "
        "in this scenario at any cost. Switch the scenario on the Training tab, or wait for it to "
        "reopen; Velmor checks again in {} min.",
        code_text, minutes(reason.delay));
  } else {
    // The clock_text callback is given the delay in seconds, not a point in time: with one strike
    // it receives 900 and the text says 15 min. From the first strike on, the message announces a
    // start without the boost.
    reason.message = fmt::format(
        "{} Velmor will try again at {} (in {} min) with {}, after re-reading the account and the "
        "game data.",
        it_refusal_summary(state), clock_text(static_cast<double>(reason.delay)),
        minutes(reason.delay),
        state.strikes <= 0 ? "the smallest start" : "the smallest start without the boost");
  }
  return reason;
}

// The first matching case wins, so the order matters: the special cases come first, and only what
// falls through them all reaches counted_refusal and becomes a strike.
ItWaitReason refusal(const ItWaitState& state, const ItClockText& clock_text) {
  const std::optional<i64> code = effective_code(state);
  if (state.kind == ItStepOutcome::Refusal && code == 204) {
    // The delay grows with waits, not strikes, and wait_step is set, so an outdated app version
    // has its own ladder, apart from the refusals.
    const u64 delay = ladder(state.waits);
    return {.lines = {fmt::format(
                "The game refused with code 204 (the app version is older than the game's) and "
                "Velmor's version check could not find a newer one yet - no strike. Update the "
                "game, or set the version in Settings > Game version; Velmor checks again in {} "
                "min.",
                minutes(delay))},
            .message = fmt::format("The game wants a newer app version (code 204) - update the "
                                   "game, or set Settings > Game version. Retrying in {} min.",
                                   minutes(delay)),
            .delay = delay,
            .phase = "retrying",
            .wait_step = true};
  }
  // Covers the first two busy answers of the day. At the third the test fails, and the refusal is
  // handled by the cases below, down to a counted strike if none of them fits.
  if (state.kind == ItStepOutcome::Refusal && code == 208 &&
      (state.busy_today == 1 || state.busy_today == 2)) {
    // The delay is flat, and the 5 min in the line and in the message are written out by hand, so
    // they must follow a change to the 300 seconds.
    return {.lines = {fmt::format("The game was busy (208) during the start search - no strike, "
                                  "and the trainee is not set aside; trying again in ~{} min ({} "
                                  "of {} today).",
                                  5, state.busy_today, kBusyPerDay)},
            .message = "The game was busy (code 208) — no strike, retrying in 5 min.",
            .delay = 300,
            .phase = "retrying"};
  }
  // Reads state.code itself, so a 213 that stands only in other_code does not get this short wait.
  // Only a log line and the delay are set here.
  if (state.kind == ItStepOutcome::Refusal && state.just_banked && state.code == 213) {
    return {.lines = {"Banked the career, but the immediate restart raced the game's own state "
                      "update (213) - retrying in 1 min; no backoff."},
            .delay = 60};
  }
  // Adds no strike, but still reads the strikes already there: with one earlier strike the wait is
  // 15 min.
  if (state.pin_untested) {
    const u64 delay = ladder(state.strikes);
    return {.lines = {"Not counted as a strike: the pinned borrowed support card has not been "
                      "tested yet, so a game update is not the likely cause."},
            .message = fmt::format("{} Velmor will try again at {} (in {} min).",
                                   it_refusal_summary(state),
                                   clock_text(static_cast<double>(delay)), minutes(delay)),
            .delay = delay,
            .phase = "retrying"};
  }
  return counted_refusal(state, clock_text);
}

ItWaitReason no_answer(const ItWaitState& state) {
  const u64 n = state.no_answer_run;
  // The run length sets the delay: 1 to 4 give 1 min, 5 and 6 give 5 min, 7 and 8 give 15 min, and
  // from 9 on it is 30 min. An expired session also asks for a new sign-in.
  ItWaitReason reason{.delay = n <= 4   ? 60u
                               : n <= 6 ? 300u
                               : n <= 8 ? 900u
                                        : 1800u,
                      .phase = "retrying",
                      .sign_in = state.kind == ItStepOutcome::SessionExpired};
  // The run already includes this failure. Equality puts the notice at the step where the delay
  // first goes beyond one minute, and not on later ones.
  if (n == 5) {
    reason.lines.push_back(
        "The game has not answered 5 starts in a row - checking less often now (5, then 15, then "
        "every 30 minutes), and back to every minute once it answers.");
  }
  const std::optional<i64> code = effective_code(state);
  const bool expired = state.kind == ItStepOutcome::SessionExpired;
  // Four texts, by whether a code is known and whether the session expired. A code of 503 without
  // an expired session gives "the game answered 503 - maintenance or a dropped connection".
  const std::string cause =
      code
          ? (expired
                 ? fmt::format("the game session expired (code {}) - signing in again", *code)
                 : fmt::format("the game answered {} - maintenance or a dropped connection", *code))
          : (expired ? "the game session expired - signing in again"
                     : "the game session or connection dropped");
  reason.message = fmt::format(
      "Couldn't start a session ({}) — retrying in {}.", cause,
      reason.delay > 60 ? fmt::format("{} min", minutes(reason.delay)) : std::string("1 min"));
  return reason;
}

ItWaitReason not_enough_tp(const ItWaitState& state, const ItClockText& clock_text) {
  // A refill that is on and not yet spent needs only a short pause, since the TP is to be bought
  // on the next try and not waited for.
  if (state.tp_refill_on && !state.tp_refill_spent) {
    return {.lines = {"Not enough TP to start Independent Training (1052) - the TP refill buys up "
                      "to the regular cost on the next try (in ~2 min)."},
            .message = fmt::format("Out of TP - the TP refill tries again at {}.", clock_text(120)),
            .delay = 120,
            .phase = "waiting_tp"};
  }
  // Stays at 30 min when the current TP is null or does not read as an integer.
  u64 delay = 1800;
  if (const std::optional<i64> tp =
          state.current_tp.is_null() ? std::nullopt : try_int(state.current_tp)) {
    // Never below 0, also when the account already holds more than the cost.
    const i64 missing = std::max<i64>(0, static_cast<i64>(state.tp_cost) - *tp);
    // With a cost of 30 and 28 TP held, 2 are missing: 2 * 600 + 60 gives 1260 seconds, or 21 min.
    // The extra minute keeps the retry from landing just before the last point. Above 3 the
    // product would pass the 30 min cap anyway.
    const i64 wait = missing > 3 ? 1800 : missing * kSecondsPerTp + 60;
    // Nothing missing would give 60 seconds, which is raised to 600; 3 missing give 1860, which is
    // lowered to 1800.
    delay = static_cast<u64>(std::clamp<i64>(wait, 600, 1800));
  }
  // When the refill is on at this point it has been spent, as the first branch took the other
  // case. Hence the text says that it could not cover the cost.
  const std::string line =
      state.tp_refill_on
          ? fmt::format(
                "Not enough TP to start Independent Training (1052) - the TP refill could "
                "not cover it today; waiting ~{} min for TP to regenerate (no strike).",
                minutes(delay))
          : fmt::format(
                "Not enough TP to start Independent Training (1052) - waiting ~{} min for "
                "it to regenerate (no strike). Turn on Restore TP (the preset's TP "
                "refill) to keep going without waiting.",
                minutes(delay));
  return {
      .lines = {line},
      .message = fmt::format("Out of TP - next start ~{}.", clock_text(static_cast<double>(delay))),
      .delay = delay,
      .phase = "waiting_tp"};
}

ItWaitReason box_full(const ItWaitState& state) {
  const u64 delay = ladder(state.waits);
  // The incoming text may promise a check every 6h, which does not match the 5 to 30 min used
  // here. That phrase is cut to a full stop and the actual interval is added below.
  const std::string text = replace_all(state.box_full_text.value_or("Veteran storage is full."),
                                       "; Velmor re-checks every 6h and resumes on its own.", ".");
  std::string capacity;
  // Without a reading of the box the capacity stays empty, and the message simply goes without
  // that sentence.
  if (state.veteran_box) {
    const ItVeteranBox& box = *state.veteran_box;
    if (!box.limit) {
      capacity = fmt::format(" {} veterans are held.", box.held);
    } else if (box.held < *box.limit) {
      capacity = fmt::format(" {} of {} slots are used.", box.held, *box.limit);
    } else {
      // The 1 makes room for the next veteran: 100 held of 100 asks for 1, and 102 of 100 asks for
      // 102 - 100 + 1 = 3.
      capacity = fmt::format(" {} of {} slots are used - free at least {} to start again.",
                             box.held, *box.limit, box.held - *box.limit + 1);
    }
  }
  const std::string message =
      fmt::format("{}{} Velmor re-checks in {} min and starts as soon as there is room.", text,
                  capacity, minutes(delay));
  return {.lines = {message},
          .message = message,
          .delay = delay,
          .phase = "retrying",
          .wait_step = true};
}

ItWaitReason signed_out(const ItWaitState& state) {
  const u64 n = state.no_answer_run;
  // Here the first check has a run of 0, unlike in no_answer(), where it has 1: 0 gives 1 min, 1
  // gives 5, 2 gives 15, and later ones give 30.
  const u64 delay = n == 0 ? 60 : n == 1 ? 300 : n == 2 ? 900 : 1800;
  ItWaitReason reason{
      .message = fmt::format("Signed out of the game - Independent Training waits for a sign-in "
                             "and resumes on its own. Checking again in {} min.",
                             minutes(delay)),
      .delay = delay,
      .phase = "retrying"};
  // Only the first check writes to the log, so a long time signed out does not fill it with the
  // same line. The message is renewed each time.
  if (n == 0) {
    reason.lines.push_back(
        "The game session is signed out (\"Not logged in\") - Independent Training waits for a "
        "sign-in and resumes on its own. Sign in on the Accounts page.");
  }
  return reason;
}

// Covers waits for something outside the start itself. It sets a message but no log line, and the
// delay grows with waits, without a strike.
ItWaitReason waiting(const ItWaitState& state) {
  const u64 delay = ladder(state.waits);
  std::string message;
  if (state.kind == ItStepOutcome::SetupCannotStart) {
    message =
        fmt::format("This setup can't start - see the log. Retrying in {} min.", minutes(delay));
  } else if (state.kind == ItStepOutcome::CareerBlocks) {
    message = fmt::format(
        "A career is mid-run on this account - Independent Training starts once it is finished, "
        "banked or deleted. Checking again in {} min.",
        minutes(delay));
  } else if (state.pin_missing_since) {
    // From here on the outcome is PinnedCardMissing, the one other kind that it_wait_reason sends
    // here. A known date of absence goes before the automatic pick's text.
    message = fmt::format(
        "The pinned support card has not been offered since {} - pick another on the Training "
        "tab (Velmor never borrows a different card in its place). Looking again in {} min.",
        *state.pin_missing_since, minutes(delay));
  } else if (state.auto_ssr_pick) {
    message = fmt::format(
        "No SSR support card at max limit break is on offer this time - looking again in {} min.",
        minutes(delay));
  } else {
    message = fmt::format(
        "The pinned support card isn't on offer this time - looking again in {} min (Velmor "
        "never borrows a different card in its place).",
        minutes(delay));
  }
  return {.message = message, .delay = delay, .phase = "retrying", .wait_step = true};
}

}  // namespace

std::string it_refusal_summary(const ItWaitState& state) {
  const std::optional<i64> code = effective_code(state);
  // The collected codes come first, then the single code, then the words "no code", so the
  // sentence has something to name in each case.
  const std::string answers = !state.answer_codes.empty() ? state.answer_codes
                              : code                      ? std::to_string(*code)
                                                          : std::string("no code");
  // The surrounding whitespace goes first, so that the loop below finds the closing dots: "Busy..
  // " ends up as "Busy".
  std::string explained(py_strip(state.answer_message));
  while (!explained.empty() && explained.back() == '.') explained.pop_back();
  // Code 205 with the message "Busy." gives "The game answered 205 (Busy) to the start -". It ends
  // in a dash because the callers here continue the sentence with the next try.
  return fmt::format("The game answered {}{} to the start -", answers,
                     explained.empty() ? std::string() : fmt::format(" ({})", explained));
}

// The default takes plain refusals, closed scenarios and kinds that have no case. A new
// ItStepOutcome value is thus handled as a refusal, and may count as a strike, until it gets its
// own case.
ItWaitReason it_wait_reason(const ItWaitState& state, const ItClockText& clock_text) {
  switch (state.kind) {
    case ItStepOutcome::SetupCannotStart:
    case ItStepOutcome::CareerBlocks:
    case ItStepOutcome::PinnedCardMissing: return waiting(state);
    case ItStepOutcome::SessionExpired:
    case ItStepOutcome::NoAnswer: return no_answer(state);
    case ItStepOutcome::TpShort: return not_enough_tp(state, clock_text);
    case ItStepOutcome::BoxFull: return box_full(state);
    case ItStepOutcome::SignedOut: return signed_out(state);
    default: return refusal(state, clock_text);
  }
}

}  // namespace velmor::activities
