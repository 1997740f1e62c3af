/*
 * Takes a request through checks, repairs, an account sync and the purchase of TP, and only then
 * sends the start. Each step either changes the request in place or throws a StartRefusal, which
 * career_start turns into the answer. Parents and friend card are settled after the sync, once the
 * lender list has been fetched. When the game itself refuses and start_error_recover finds a way
 * on, the whole attempt runs again with `retry` set. A preview takes the same path but leaves
 * before anything is bought or sent.
 */
#include "career/start/career_start.h"

#include "accounts/signin/active_account.h"
#include "career/runner/career_error.h"
#include "career/start/account_view.h"
#include "career/start/career_accepted.h"
#include "career/start/friend_borrow.h"
#include "career/start/parents_check.h"
#include "career/start/run_preset.h"
#include "career/start/schedule_preflight.h"
#include "career/start/start_context.h"
#include "career/start/start_errors.h"
#include "career/start/start_record.h"
#include "career/start/start_refusal.h"
#include "career/start/start_rules.h"
#include "career/start/start_send.h"
#include "career/start/start_sync.h"
#include "career/start/tp_restore.h"

namespace velmor::career {
namespace {

// The least time that a player spends on the list of lenders.
constexpr double kLenderListPause = 0.5;

void account_check(StartContext& context) {
  // Signing in comes first; the reasons that follow concern an account that is signed in but needs
  // the user.
  if (!context.accounts.game.client.session_is_signed_in()) throw StartRefusal("Not logged in");
  context.note.lock()->veteran_marker.reset();
  if (const auto reason = accounts::signed_in_start_block_reason(context.accounts)) {
    throw StartRefusal(*reason, {{"needs_attention", true}});
  }
}

void preset_boost_apply(const StartContext& context, RunCareerRequest& request) {
  const DynValue preset = context.presets.get_cached(request.preset_name);
  // It only ever raises a 0, so a boost that the request already asks for is kept.
  if (request.is_boost == 0 && preset["use_event_boost"].truthy()) request.is_boost = 1;
}

void deck_repair(StartContext& context, RunCareerRequest& request) {
  auto repair = deck_swap_check(context, request);
  if (!repair) return;
  for (const std::string& swap : repair->swap_texts) kConsoleLog.info("[i] {}", swap);
  request.support_card_ids = std::move(repair->deck);
}

// A clash of the trainee with the friend card, or with parents that Looping will replace anyway,
// is no reason to refuse: the later steps find others. Answers whether that was all.
bool clash_repair(StartContext& context, RunCareerRequest& request,
                  std::optional<std::string> refusal) {
  // The repairs are tried on a copy, so an answer of false leaves the caller's request untouched.
  RunCareerRequest repaired = request;
  if (refusal->starts_with(kFriendIsTrainee)) {
    // The user's card is remembered before it is cleared, so that selection_check can put it back
    // at the next start, perhaps with another trainee.
    if (!repaired.chosen_friend) repaired.chosen_friend = repaired.friend_card();
    repaired.set_friend_card({});
    // The rules report one clash at a time, so a second may surface here. With both the friend and
    // a parent clashing, the friend is cleared first, this check then names the parent, both
    // parents go to 0, and a last check has to come back empty.
    refusal = deck_rules_check(context, repaired);
  }
  if (refusal == kParentIsTrainee && context.looping_picks_parents()) {
    repaired.parent_id_1 = repaired.parent_id_2 = 0;
    if (deck_rules_check(context, repaired)) return false;
    kConsoleLog.info(
        "[LOOP] A parent left from the last career is this trainee's own character - Looping picks "
        "new parents for this career.");
  } else if (refusal) {
    return false;
  }
  request = std::move(repaired);
  return true;
}

// Leaves a request that keeps the deck rules, or throws. The friend card is required before
// clash_repair may clear it, so an empty one after this method means that friend_card_borrow has
// to find another.
void selection_check(StartContext& context, RunCareerRequest& request, StartMode mode) {
  // The last start may have left a substitute, or no card at all.
  if (request.chosen_friend && request.chosen_friend->card_id != 0) {
    request.set_friend_card(*request.chosen_friend);
  }
  if (request.friend_viewer_id == 0 || request.friend_card_id == 0) {
    throw StartRefusal("Friend support card is required");
  }
  if (mode.own_parents_only && request.has_borrowed_parent() &&
      !own_parent_fallback(context, request)) {
    throw StartRefusal("No pair of your own parents can replace the borrowed one.");
  }
  // Swaps are made before the rules are checked, so that the rules judge the deck that would be
  // sent.
  deck_repair(context, request);
  auto refusal = deck_rules_check(context, request);
  // A preview shows the clash as a refusal, since the later steps that would find replacements do
  // not run in it.
  if (refusal && !mode.preview && clash_repair(context, request, refusal)) refusal.reset();
  // Noted ahead of the throw, so that a refused start leaves its parents in the note too.
  context.note.lock()->parent_ids = run_request_parent_ids(request);
  if (refusal) throw StartRefusal(*refusal);
}

// Relies on the sync just before it. An empty "tp_info" counts as missing, while "current_money"
// only has to be present, because a balance of 0 is a valid one.
DynValue live_state_read(const StartContext& context) {
  DynValue state = account_state_copy(context);
  if (!state["tp_info"].truthy()) {
    throw StartRefusal("Missing live TP state; login again before starting career");
  }
  if (!state.contains("current_money")) {
    throw StartRefusal("Missing live item state; login again before starting career");
  }
  return state;
}

// Null when the request failed in a way that the start can do without.
DynValue lender_list_fetch(StartContext& context) {
  DynValue reply;
  try {
    reply = context.api.friend_support_list();
  } catch (const Error& error) {
    kConsoleLog.info("[!] pre_single_mode warning: {}", error.message());
    // A stop by the user, an ended session or an updated game would fail the later requests as
    // well, so these go on to the caller.
    const bool fatal = is_user_stop(error) ||
                       career_error_has_code(error, result_code::kSessionEndedCodes) ||
                       career_error_has_code(error, {result_code::kGameUpdated});
    if (fatal) throw;
    return {};
  }
  if (reply["data"].truthy()) borrow_roster_load(context, reply["data"]);
  // The random part lies between 0 and 1, so the pause lasts 0.5 to 1.5 seconds: a draw of 0.4
  // gives 0.9. A raised stop flag cuts it short.
  const double pause = kLenderListPause + context.rng.lock()->random();
  context.slot.sleep(context.clock, pause);
  return reply;
}

void parents_settle(StartContext& context, RunCareerRequest& request, StartMode mode) {
  DynArray veterans;
  if (!mode.preview && context.looping_picks_parents()) {
    veterans = trained_chara_list_read(context);
    const auto answer = context.hooks.looping->choose_parents(request, veterans);
    // Looping may have changed the parents even when it ends the start, so they are noted before
    // its answer is looked at.
    context.note.lock()->parent_ids = run_request_parent_ids(request);
    if (answer) throw StartRefusal((*answer)["detail"].text(), answer->members());
  }
  if (!mode.preview) one_parent_check(request);
  // The list is read only when it is still empty and there is a parent of the user's own to look
  // up.
  if (veterans.empty() && (request.parent_id_1 > 0 || request.parent_id_2 > 0)) {
    veterans = trained_chara_list_read(context);
  }
  parents_owned_check(context, veterans, request);
}

void start_pre_steps(StartContext& context, RunCareerRequest& request, StartMode mode) {
  // The lenders have to be loaded before the parents are settled, and the same reply later serves
  // the search for a friend card.
  const DynValue offers = lender_list_fetch(context);
  parents_settle(context, request, mode);
  if (!mode.preview) friend_card_borrow(context, request, offers);
}

DynValue preview_answer(game::CareerStartRecord record, bool idle) {
  record.succession_rank_point = 0;
  record.idle = idle;
  return DynObject{{"success", true}, {"payload", game::start_payload_build(record)}};
}

// Nothing when the game refused, and the request was changed for another try.
std::optional<DynValue> start_attempt(StartContext& context, RunCareerRequest& request,
                                      StartMode mode) {
  account_check(context);
  // Skipped on a retry, so that a boost which the recovery took away does not come back from the
  // preset.
  if (!mode.retry) preset_boost_apply(context, request);
  selection_check(context, request, mode);

  const AccountSync sync = account_full_sync(context);
  // A preview may be made while a career is running, as it starts nothing.
  if (sync.career_active && !mode.preview) {
    throw StartRefusal(
        "An active career was found on the server. Please refresh the page and resume or delete "
        "it.");
  }
  const DynValue state = live_state_read(context);
  const StartDifficulty difficulty = event_boost_select(context, request, state);
  half_cost_tp_apply(context, request);
  const DynValue preset = start_preset_of(context, request);
  tp_shortage_check(context, request, preset, state["tp_info"]);
  rejected_parents_guard(context, request, preset);
  start_pre_steps(context, request, mode);

  game::CareerStartRecord record = start_record_build(context, request, difficulty, preset);
  if (mode.preview) return preview_answer(std::move(record), mode.idle);
  schedule_preflight(*context.game_data.current(), preset, request);
  scenario_start_gate(context, request.scenario_id);
  // Last of all, so that nothing is spent on a start that we refuse ourselves.
  record.tp_info = tp_restore(context, request, preset, {record.tp_info, sync.loaded});

  DynValue reply;
  try {
    reply = career_start_global(context, std::move(record));
  } catch (const Error& error) {
    // True means that the request was changed and is worth another try. The last argument tells
    // the recovery whether this was the first one; when it gives up, the game's own error goes on
    // to the caller.
    if (start_error_recover(context, request, error, difficulty, !mode.retry)) return std::nullopt;
    throw;
  }
  // Only after a reply without an error, so that a refused start neither counts a borrow nor
  // restarts the clock.
  career_accepted(context, request);
  return DynObject{{"success", true}, {"result", std::move(reply)}};
}

}  // namespace

DynValue career_start(StartContext& context, RunCareerRequest& request, StartMode mode) {
  try {
    // `mode` is a copy, so the retry mark ends with this call, while the changes to `request` stay
    // with the caller.
    for (;; mode.retry = true) {
      if (auto answer = start_attempt(context, request, mode)) return std::move(*answer);
    }
  } catch (const StartRefusal& refusal) {
    return refusal.answer();
  }
}

}  // namespace velmor::career
