/*
 * Answers a failed start by changing the request in place, so that it can be tried again.
 * start_error_recover picks a helper by the error's result code: one replaces a parent whose owner
 * is not followed, one drops an event option, one pauses before a plain repeat, and one replaces a
 * borrowed parent that was refused. A helper either returns with the way clear for another try or
 * throws StartRefusal with a text for the user. An event option is dropped before the pause is
 * considered, as the pause changes nothing in the request.
 */
#include "career/start/start_errors.h"

#include "career/runner/career_error.h"
#include "career/start/parents_check.h"
#include "career/start/run_preset.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "career/turn/step_recovery.h"

namespace velmor::career {
namespace {

using result_code::kEventOptionRefused;
using result_code::kOwnerNotFollowed;
using result_code::kParentsFull;
using result_code::kTpRefused;
using result_code::kVeteranBoxFull;

constexpr double kPauseBeforeResync = 3;

// Two own parents beside the borrowed one need no replacement, so that case goes first.
// backup_parent_swap and own_parent_fallback are called for their effect as well as their answer,
// so the order of these conditions also decides which parents the next try sends. The last one is
// tried even when the request has no borrowed parent.
void replace_unfollowed_parent(StartContext& context, RunCareerRequest& request) {
  if (request.has_borrowed_parent() && request.has_two_own_parents()) {
    kConsoleLog.info(
        "[!] Error 1453: borrowed parent unusable (you're not following its owner). Retrying with "
        "your own parents only...");
    request.drop_borrowed_parent();
  } else if (request.has_borrowed_parent() && backup_parent_swap(request)) {
    kConsoleLog.info(
        "[RENTAL] Error 1453: borrowed parent unusable (you're not following its owner). Swapping "
        "in your BACKUP parent and retrying without the borrow...");
  } else if (own_parent_fallback(context, request)) {
    kConsoleLog.info(
        "[RENTAL] Error 1453: borrowed parent unusable. Continuing with your own parents ({} + {}) "
        "instead.",
        request.parent_id_1, request.parent_id_2);
  } else {
    throw StartRefusal(
        "Error 1453: The borrowed (guest) parent can't be used because you're not following its "
        "owner in-game. Follow that trainer, or pick a different parent, then try again.");
  }
}

// Whether the request held an event option, which it no longer does.
bool drop_event_option(StartContext& context, RunCareerRequest& request,
                       StartDifficulty difficulty) {
  // This tests the difficulty that the failed start carried, not the request's. The caller has to
  // settle it again before the next try, or a repeated error would end up in this branch once
  // more. One call takes out one option: a boost held beside the event mode stays until another
  // error arrives.
  if (difficulty.difficulty_id == kEventDifficultyId) {
    kConsoleLog.info(
        "[!] Got Error 205/525 while Fuji Kiseki was active. Event might have just ended or "
        "desynced. Retrying in Normal Mode...");
    request.difficulty_id = request.difficulty = 0;
    preset_switch_off(context, request.preset_name, "difficulty");
    return true;
  }
  if (request.is_boost == 0) return false;
  kConsoleLog.info(
      "[!] Got Error 205/525 while Event Boost was active. Event might have just ended or "
      "desynced. Retrying without boost...");
  context.api.event_record_clear();
  // Also puts use_tp back to the normal price, so the retry does not ask for the boosted TP.
  boost_reset(request);
  preset_switch_off(context, request.preset_name, "event_boost");
  return true;
}

void wait_for_resync(StartContext& context, const Error& error, bool first_attempt) {
  // Waiting would not bring more TP, so this refusal is explained even on the first attempt.
  if (career_error_has_code(error, {kTpRefused})) {
    throw StartRefusal("API Error 525. Ensure you have enough TP or that Event Boost is valid.");
  }
  // Only a plain kRefused on the first attempt gets the pause. kEventOptionRefused without an
  // option to drop is final at once. As the request stays the same here, first_attempt is what
  // keeps this path from repeating without end.
  if (!first_attempt || !career_error_has_code(error, {result_code::kRefused})) {
    throw StartRefusal(
        "Data mismatch (Error 205) on start. Your account/inheritance state looks stale — refresh "
        "the page and re-select your parents. If it persists, a borrowed parent may be unavailable "
        "(rental limit reached or it changed owner).");
  }
  kConsoleLog.info(
      "[!] Error 205 on start: the game says this start is out of step with the account. "
      "Re-reading the account, the friend list and the parents, then trying once more...");
  context.slot.sleep(context.clock, kPauseBeforeResync);
}

void replace_refused_borrow(StartContext& context, RunCareerRequest& request) {
  // Without a borrowed parent there is nothing to take out of the request. This also ends the
  // retries: once the borrow has been dropped, the same error stops here.
  if (!request.has_borrowed_parent()) {
    throw StartRefusal(
        "Error 102 (State Mismatch): the server rejected the career start even with your own "
        "succession balance, so this isn't a points problem. Usually an unfinished career is still "
        "active on the server, or your selected scenario isn't currently startable. Refresh the "
        "page and resume or delete any active career, then confirm your chosen scenario is "
        "available before trying again.");
  }
  // Both numbers serve the messages only and do not choose the branch below. With a limit of 3, a
  // count of 2 is explained as a stale borrow and a count of 3 as the limit being reached.
  const i64 used = context.rental_tally.borrows_today(context.rental_tally_path());
  const i64 limit = roster::server_rental_max(context.api);
  kConsoleLog.info(
      "[RENTAL] Career start refused with a borrowed parent in the payload (error 102). {}/{} "
      "borrowed-parent starts tracked since the daily reset - most likely {}.",
      used, limit,
      used < limit ? "the borrow went stale (its owner changed/removed the shared voz), or the "
                     "borrow list re-rolled since it was picked"
                   : "the game's daily rental limit was reached");

  // Tries the same three ways as replace_unfollowed_parent, in the same order, but here the
  // request is known to have a borrowed parent.
  if (request.has_two_own_parents()) {
    kConsoleLog.info(
        "[!] Error 102 on start with a borrowed parent selected. Retrying once with your own "
        "parents only...");
    request.drop_borrowed_parent();
  } else if (backup_parent_swap(request)) {
    kConsoleLog.info(
        "[RENTAL] Swapping in your BACKUP parent and retrying without the borrow. The rest of this "
        "run loop will use your own parents.");
  } else if (own_parent_fallback(context, request)) {
    kConsoleLog.info(
        "[RENTAL] Daily borrow limit reached ({}/{}). Continuing with your own parents ({} + {}) - "
        "the rest of this run loop is borrow-free.",
        used, limit, request.parent_id_1, request.parent_id_2);
  } else {
    throw StartRefusal(fmt::format(
        "Error 102 with a borrowed parent selected ({}/{} borrowed-parent starts tracked since the "
        "last daily reset): {}Re-pick the borrow, pick two of your own parents - or also select a "
        "BACKUP parent so the bot can swap it in automatically.",
        used, limit,
        used < limit ? "the borrow likely went stale (its owner changed or removed the shared voz, "
                       "or the borrow list re-rolled since it was picked). "
                     : "the daily rental limit was likely reached. "));
  }
}

}  // namespace

// `difficulty` has to be what event_boost_select returned for the failed start, and
// `first_attempt` must be false on later tries.
bool start_error_recover(StartContext& context, RunCareerRequest& request, const Error& error,
                         StartDifficulty difficulty, bool first_attempt) {
  // No change to the request makes room for another veteran, so this is refused before any helper
  // is tried.
  if (career_error_has_code(error, {kParentsFull, kVeteranBoxFull})) {
    throw StartRefusal(
        "Veteran Voz or Parent on Max Capacity or full. Need to transfer parent first.");
  }
  if (career_error_has_code(error, {kOwnerNotFollowed})) {
    replace_unfollowed_parent(context, request);
  } else if (career_error_has_code(error,
                                   {result_code::kRefused, kTpRefused, kEventOptionRefused})) {
    // This order matters for kTpRefused too: a boosted start is first tried again at the normal
    // price, and only a start without an event option is refused for its TP.
    if (!drop_event_option(context, request, difficulty)) {
      wait_for_resync(context, error, first_attempt);
    }
  } else if (career_error_has_code(error, {result_code::kWrongState})) {
    replace_refused_borrow(context, request);
  } else {
    // The request is untouched here, and the error is left for the caller to deal with.
    return false;
  }
  return true;
}

}  // namespace velmor::career
