/*
 * Carries a run from one session to the next: it tries to start a session and turns the result
 * into the state the cycle continues from. it_session_loop makes one pass, in which
 * it_session_step picks a setup, takes it through a series of checks, reads the account and hands
 * over to runner.session_start. The outcome and codes of that attempt are left in
 * runner.start_state, where the parent retry, the box clean-up and the wait read them. They are
 * reset at the top of each step, so whatever needs them must read them before another step begins.
 */
#include "activities/independent_training/runner/it_session_loop.h"

#include <algorithm>
#include <functional>

#include <fmt/core.h>

#include "activities/independent_training/runner/it_collect.h"
#include "activities/independent_training/runner/it_setup_helpers.h"
#include "activities/independent_training/runner/it_veteran_cleanup.h"
#include "activities/independent_training/runner/it_wait_reason.h"
#include "activities/independent_training/sessions/blocking_career.h"
#include "activities/independent_training/sessions/it_game_api.h"
#include "activities/independent_training/sessions/marks_store.h"
#include "activities/independent_training/sessions/session_start.h"
#include "activities/independent_training/sessions/start_drive.h"
#include "activities/independent_training/start/race_entries.h"
#include "core/text/text.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr double kPausePollSeconds = 2.0;
// Seconds between looks at the clock while waiting for TP with refills off; see wait_before_next.
constexpr double kTpWaitSlice = 5;

ItStepOutcome outcome_of(const ItRunner& runner) { return runner.start_state->step_outcome; }

// Nothing without the hook. data_changed_lately then reports no change, and the stored marks are
// looked up without a signature.
std::optional<ItDataSignature> data_signature_of(ItRunner& runner) {
  return runner.game_data.signature ? runner.game_data.signature() : std::nullopt;
}

// May be null, when no hook is set or the hook has no data. Callers then use plain labels or skip
// the check that needs the tables.
data::SharedGameData game_data_of(ItRunner& runner) {
  return runner.game_data.current ? runner.game_data.current() : nullptr;
}

std::string card_label_of(ItRunner& runner, i64 card_id) {
  const data::SharedGameData game_data = game_data_of(runner);
  return game_data ? it_card_label(*game_data, card_id) : fmt::format("card {}", card_id);
}

// A missing or zero id is left out, so the list holds two, one or no parents.
std::vector<i64> parent_ids_of(const DynValue& setup) {
  std::vector<i64> ids;
  for (const char* key : {"succession_trained_chara_id_1", "succession_trained_chara_id_2"}) {
    if (const i64 id = py_int_or_zero(setup["start_chara"][key]); id != 0) ids.push_back(id);
  }
  return ids;
}

// A forced setup comes first, then a freshly built one, then the caller's fallback. The fallback
// may itself be empty, which it_session_step handles.
DynValue chosen_setup(ItRunner& runner, const DynValue& fallback) {
  // own_parents_retry sets this override for the length of one step; without it the builder could
  // bring the refused parent back.
  if (runner.setup_override && runner.setup_override->truthy()) return *runner.setup_override;
  if (!runner.hooks.build_session) return fallback;
  const auto built = runner.hooks.build_session(false);
  if (const auto* failure = std::get_if<std::string>(&built)) {
    it_status_log(runner.handle, fmt::format("Could not rebuild the career setup ({}) — using the "
                                             "last one.",
                                             *failure));
    return fallback;
  }
  if (const auto* session = std::get_if<ItBuiltSession>(&built)) {
    if (session->value.truthy()) {
      runner.unbuilt_reason.reset();
      return session->value;
    }
    const std::string* reason = session->detail ? session->detail->as_string() : nullptr;
    // The same reason is logged once, however many passes fail on it. A different reason, or a
    // successful build in between, lets a line through again.
    if (reason && !reason->empty() && runner.unbuilt_reason != *reason) {
      runner.unbuilt_reason = *reason;
      it_status_log(runner.handle,
                    fmt::format("A new session can't be built right now: {}", *reason));
    }
  }
  return fallback;
}

// Runs the step again without the first-pass flag. Banking or deleting a career needs that flag,
// so this nests one level deep at most.
std::optional<ItStartResult> repeat_after(ItRunner& runner, ItGameApi& game, const DynValue& setup,
                                          const DynValue& preset, u32 flags) {
  return it_session_step(runner, game, setup, preset,
                         flags & (kItStepRefusedBefore | kItStepWithoutBoost));
}

// The stored outcome is what it_session_loop and the wait use to tell why nothing started.
ItStartResult stopped_with(ItRunner& runner, ItStepOutcome outcome) {
  runner.start_state->step_outcome = outcome;
  return {};
}

// A career is on the account: a finished one is banked first, one mid-run is deleted only when
// the account allows it.
std::optional<ItStartResult> career_on_account(ItRunner& runner, ItGameApi& game,
                                               const ItAccountReading& reading,
                                               const DynValue& setup, const DynValue& preset,
                                               u32 flags) {
  const bool first_pass = (flags & kItStepFirstPass) != 0;
  if (reading.finding == ItAccountReading::Finding::Finished) {
    it_status_log(runner.handle,
                  fmt::format("A finished career is sitting uncollected on this account (turn {}) "
                              "- banking it before starting anything new.",
                              reading.turn));
    // it_end_and_bank is only called on the first pass. If a career still reads as finished after
    // one was banked, the step moves on instead of banking in a loop.
    if (first_pass && it_end_and_bank(runner, game, preset, false)) {
      ++runner.start_state->banked_in_step;
      it_status_log(runner.handle, "The leftover career was banked. Starting the session now.");
      return repeat_after(runner, game, setup, preset, flags);
    }
    // An empty answer lets the step go on to the start itself, with the same account reading.
    return std::nullopt;
  }
  if (reading.finding != ItAccountReading::Finding::Blocking) return std::nullopt;
  // Without the hook, deleting counts as not allowed.
  const bool may_delete =
      runner.hooks.delete_blocking_career && runner.hooks.delete_blocking_career();
  if (first_pass && may_delete) {
    ItRunnerApi api = it_runner_api(runner, game);
    if (it_blocking_career_delete(runner.log, api, reading.turn, reading.career)) {
      return repeat_after(runner, game, setup, preset, flags);
    }
    // A deletion that fails ends the step as blocked, so no start is sent over the career that is
    // still there.
    return stopped_with(runner, ItStepOutcome::CareerBlocks);
  }
  const std::string text = fmt::format(
      "A career is mid-run on this account (turn {}) and it is not an Independent Training session "
      "- it was started in game or by career automation. The game allows one career at a time, so "
      "Independent Training cannot start until it is finished, banked or deleted (Dashboard - "
      "Delete career). Velmor keeps checking on the normal retry schedule.",
      reading.turn);
  it_status_log(runner.handle, text);
  it_status_set_message(runner.handle, text);
  return stopped_with(runner, ItStepOutcome::CareerBlocks);
}

// Moves the sessions banked during the step into the run's count. The exchange leaves zero behind,
// so a second call cannot count them again.
void count_banked(ItRunner& runner, ItRunPlan& plan) {
  i64& banked = runner.start_state->banked_in_step;
  if (banked <= 0) return;
  plan.sessions_counted += std::exchange(banked, 0);
  runner.handle.status->lock()->sessions_completed = plan.sessions_counted;
}

// An accepted start wipes the history of refusals, so the next trouble begins with the shortest
// waits and the full setup again. It also moves last_activity, which the watchdog measures from.
ItCycleNext started(ItRunner& runner, ItRunPlan& plan, const ItStartResult& result) {
  runner.refused_starts = 0;
  runner.backoff_steps = 0;
  runner.failure_streak = 0;
  runner.code208_count = 0;
  runner.code208_day.clear();
  runner.pinned_miss_since = 0;
  runner.pinned_miss_logged = false;
  runner.box_retry = false;
  runner.session_began = runner.clock().now();
  runner.last_activity = runner.session_began;
  // Without an account key there is nothing to file the session under, so no record is written.
  if (!plan.viewer_key.empty()) {
    const double ends_at = runner.handle.status->lock()->session_ends_at;
    const i64 scenario_id = runner.handle.run_info->lock()->scenario_id;
    runner.record_store->save_session_record(
        it_session_record(plan.viewer_key, ends_at, scenario_id, runner.session_began));
  }
  runner.start_intent_kept = false;
  return ItNextStatus{"running", result.seconds_left};
}

// Holds the run while the pause is on. It returns without going through wait_before_next, which is
// why a pause adds neither a strike nor a backoff step. The caller has already checked that the
// pause hook exists.
ItCycleNext paused(ItRunner& runner, ItGameApi& game) {
  it_status_log(runner.handle,
                "Paused - the start search stopped and waits for Resume (not counted as a refused "
                "start).");
  it_status_set(runner.handle, std::nullopt, "paused", "Paused - press Resume to continue.");
  while (runner.hooks.career_pause_requested() && !runner.handle.stop_requested()) {
    runner.clock().sleep(kPausePollSeconds);
  }
  if (runner.handle.stop_requested()) return ItNextStop{};
  // The status may have changed during a long pause, so the cycle continues from a new reading.
  const ItProgress progress = it_status_reread(runner, game);
  return ItNextStatus{progress.state, progress.seconds_left};
}

// A negative offset gives a time in the past: at 15:00, -10800 gives "12:00". pinned_miss_text
// relies on this.
std::string clock_text(ItRunner& runner, double seconds_from_now) {
  return format_time(local_time_of(runner.clock().now() + seconds_from_now), "%H:%M");
}

// A pinned card missing this long is worth a line of its own.
constexpr double kPinnedMissSeconds = 3 * 3600;

// Returns the time of the first miss once the card has been missing for three hours. With a first
// miss at 09:00, a miss at 11:00 returns nothing and one at 12:00 returns "09:00".
std::optional<std::string> pinned_miss_text(ItRunner& runner, ItStepOutcome kind) {
  // Another outcome breaks the series, and the three hours start again with the next miss.
  if (kind != ItStepOutcome::PinnedCardMissing) {
    runner.pinned_miss_since = 0;
    runner.pinned_miss_logged = false;
    return std::nullopt;
  }
  const double now = runner.clock().now();
  if (runner.pinned_miss_since <= 0) runner.pinned_miss_since = now;
  if (now - runner.pinned_miss_since < kPinnedMissSeconds) return std::nullopt;
  const std::string since = clock_text(runner, runner.pinned_miss_since - now);
  // The exchange logs the line once for a series, while the time is still returned on later
  // passes.
  if (!std::exchange(runner.pinned_miss_logged, true)) {
    it_status_log(runner.handle,
                  fmt::format("The pinned borrowed support card has not been offered since {}. "
                              "Velmor never borrows a different card in its place - pick another "
                              "on the Training tab, or Velmor keeps looking (every 30 min).",
                              since));
  }
  return since;
}

// The TP that the client holds may be out of date when it says a start could be paid: the game is
// asked again.
DynValue tp_on_hand(ItRunner& runner, ItGameApi& game, i64 tp_cost) {
  const DynValue cached = game.cached_tp_info()["current_tp"];
  // A balance already below the cost is returned without a call. With a cost of 30, a cached 12 is
  // accepted and a cached 40 is checked with the game.
  if (!cached.is_int() || cached.as_int().value_or(0) < tp_cost) return cached;
  try {
    const DynValue reply = game.load_index();
    // Accepts a reply with its content under "data" as well as one that is the content itself.
    const DynValue& data = reply["data"].is_object() ? reply["data"] : reply;
    DynValue fresh = data["tp_info"]["current_tp"];
    if (fresh.is_null()) fresh = game.cached_tp_info()["current_tp"];
    if (!(fresh == cached)) {
      it_status_log(runner.handle, fmt::format("The TP balance on hand ({}) was out of date - the "
                                               "game now says {}.",
                                               py_str(cached), py_str(fresh)));
    }
    return fresh;
  } catch (const Error&) {
    return cached;  // A failed load keeps what the client had.
  }
}

// How full the box is, with its limit when one is known.
std::optional<ItVeteranBox> veteran_box_of(ItRunner& runner, ItGameApi& game) {
  std::optional<i64> held;
  for (const auto& read : {std::function<DynValue()>([&] { return game.load_index(); }),
                           std::function<DynValue()>([&] { return game.trained_chara_list(); })}) {
    try {
      const DynValue& veterans = it_reply_data(read())["trained_chara_array"];
      if (veterans.is_array()) held = static_cast<i64>(veterans.items().size());
    } catch (const Error&) {
    }
    // A list from the first call ends the loop, so the second is sent only when the first failed
    // or carried no list.
    if (held) break;
  }
  if (!held) return std::nullopt;
  const ItBoxMark mark = runner.hooks.box_mark_read ? runner.hooks.box_mark_read() : ItBoxMark{};
  const i64 fallback = runner.hooks.box_capacity ? runner.hooks.box_capacity() : 0;
  // A limit below the number held cannot be right and is passed over. With 120 held, a mark of 100
  // is skipped and a capacity of 150 is used; if neither fits, the count is returned without a
  // limit.
  if (mark.limit >= *held) return ItVeteranBox{.held = *held, .limit = mark.limit};
  if (fallback >= *held) return ItVeteranBox{.held = *held, .limit = fallback};
  return ItVeteranBox{.held = *held};
}

// A day after a game update a refusal is often the update's; so is one whose last accepted start
// was made under other game data.
constexpr double kRecentDataChangeSeconds = 86400;

// Answers true for a change within the last 24 hours, or when the data or app version differs from
// the one noted at the account's last accepted start. Without a signature there is nothing to
// compare.
bool data_changed_lately(ItRunner& runner) {
  const std::optional<ItDataSignature> signature = data_signature_of(runner);
  if (!signature) return false;
  const double changed_at = runner.game_data.changed_at ? runner.game_data.changed_at() : 0;
  if (changed_at > 0 && runner.clock().now() - changed_at < kRecentDataChangeSeconds) return true;
  const std::string& key = runner.start_state->account_key;
  if (key.empty()) return false;
  const auto loaded = ItMarksStore(runner.marks_file()).load();
  const DynValue& last_ok = loaded.document ? (*loaded.document)[key]["last_ok"] : DynValue::null();
  if (!last_ok.is_object()) return false;
  // A value missing on either side is not a difference, so older or incomplete marks do not look
  // like an update.
  const auto differs = [](const DynValue& then, const std::string& now) {
    return then.is_string() && !then.text().empty() && !now.empty() && then.text() != now;
  };
  return differs(last_ok["data_sig"], signature->first) ||
         differs(last_ok["app_ver"], signature->second);
}

// Collects what it_wait_reason needs to word and time the wait. It must run before the counters
// are raised, since strikes and waits stand for the refusals before this one. It is not a pure
// read: it can send calls to the game and it updates the TP day and the pinned-card marks.
ItWaitState wait_facts(ItRunner& runner, ItGameApi& game, bool just_banked, u64 busy_today) {
  ItSessionStartState& start = *runner.start_state;
  ItWaitState state{.code = start.refusal_code,
                    .other_code = start.call_code,
                    .box_full_text = runner.box_message,
                    .strikes = runner.refused_starts,
                    .waits = runner.backoff_steps,
                    .tp_cost = static_cast<u64>(std::max<i64>(start.tp_cost, 0)),
                    .busy_today = busy_today,
                    .no_answer_run = static_cast<u64>(runner.failure_streak),
                    .auto_ssr_pick = start.auto_ssr_pick,
                    .just_banked = just_banked,
                    .tp_refill_on = runner.tp_recover_allowed,
                    .data_changed = data_changed_lately(runner)};
  std::vector<std::pair<std::string, i64>> tally = start.refusal_tally;
  // Sorts a copy by count, highest first, and keeps the order of ties: a x1, b x3, c x1 becomes "b
  // x3, a x1, c x1".
  std::ranges::stable_sort(tally, std::greater{}, &std::pair<std::string, i64>::second);
  for (const auto& [text, count] : tally) {
    if (!state.answer_codes.empty()) state.answer_codes += ", ";
    state.answer_codes += fmt::format("{} x{}", text, count);
  }
  // A refusal code is preferred, and the code of a failed call only stands in when there is none.
  if (const std::optional<i64> code = start.refusal_code ? start.refusal_code : start.call_code;
      code && runner.code_explainer) {
    state.answer_message = runner.code_explainer(*code);
  }
  const ItStepOutcome kind = outcome_of(runner);
  state.kind = kind == ItStepOutcome::None ? ItStepOutcome::Refusal : kind;
  if (kind == ItStepOutcome::TpShort) state.current_tp = tp_on_hand(runner, game, start.tp_cost);
  if (kind == ItStepOutcome::BoxFull) state.veteran_box = veteran_box_of(runner, game);
  state.current_tp = game.cached_tp_info()["current_tp"];
  if (kind == ItStepOutcome::TpShort) {
    const std::string today = game_day_of(runner.clock().now());
    // Compared before the day is stored below. The first shortage of a game day therefore reports
    // the refill as unspent and marks the day, and a second one on that day reports it as spent.
    // With refills off the day is not marked.
    state.tp_refill_spent = start.tp_short_day == today;
    if (runner.tp_recover_allowed && !state.tp_refill_spent) start.tp_short_day = today;
  }
  state.pin_missing_since = pinned_miss_text(runner, kind);
  // True when the parents could not be replaced and the pinned card is not among the refused ones,
  // so the refusal does not yet speak against the card.
  state.pin_untested = runner.parent_no_replacement && start.pinned_friend.card_id != 0 &&
                       std::ranges::find(start.refused_cards, start.pinned_friend.card_id) ==
                           start.refused_cards.end();
  return state;
}

// Hours between the re-checks of a full box.
constexpr int kBoxRecheckHours = 6;

// 12 and 40 give "#12, #40".
std::string ids_text(const std::vector<i64>& ids) {
  std::vector<std::string> texts;
  for (const i64 id : ids) texts.push_back(fmt::format("#{}", id));
  return join(texts, ", ");
}

// A start refused for a full box: with auto-delete on, the clean-up frees what it safely can and
// the start is tried again at once. Answers whether it freed any slot.
bool box_full(ItRunner& runner, ItGameApi& game) {
  // Still set when the last clean-up freed slots and the start was refused as full once more. This
  // pass then waits instead of deleting again, and clearing the flag lets a later refusal clean
  // up.
  if (std::exchange(runner.box_retry, false)) {
    runner.box_message =
        "Veteran storage is still full after freeing slots - Velmor stops deleting for now.";
    return false;
  }
  const ItSessionStartState& start = *runner.start_state;
  // The number only goes into the messages; 2051 is shown when the refusal came without a code.
  const i64 code = start.refusal_code.value_or(0) != 0 ? *start.refusal_code : 2051;
  if (!(runner.hooks.auto_delete_on_full && runner.hooks.auto_delete_on_full())) {
    runner.box_message = fmt::format(
        "Veteran storage is full (code {}) - Independent Training can't start until a slot is "
        "freed. Delete some veterans on the Veterans page, or turn on box-full auto-delete there; "
        "Velmor re-checks every {}h and resumes on its own.",
        code, kBoxRecheckHours);
    return false;
  }
  const i64 count = it_cleanup_max(runner.hooks);
  // A missing hook and a hook without an answer both give an empty list, which also keeps the
  // limit below from being written.
  const DynValue candidates = runner.hooks.box_veterans
                                  ? runner.hooks.box_veterans().value_or(DynValue(DynArray{}))
                                  : DynValue(DynArray{});
  // The start was just refused for a full box, so the number of veterans held now is stored as its
  // limit. The time of the last clean-up is read first and written back unchanged.
  if (!candidates.items().empty() && runner.hooks.box_mark_write) {
    const ItBoxMark mark = runner.hooks.box_mark_read ? runner.hooks.box_mark_read() : ItBoxMark{};
    runner.hooks.box_mark_write(
        {.limit = static_cast<i64>(candidates.items().size()), .clean_at = mark.clean_at});
  }
  // The parents of the setup in play are protected first, and those the hook reports are added
  // below. The fallback setup stands in while no setup has passed the checks yet.
  std::vector<DynValue> keep;
  for (const i64 id : parent_ids_of(runner.last_setup.value_or(runner.fallback_setup))) {
    keep.emplace_back(id);
  }
  const auto in_use = runner.hooks.parents_in_use ? runner.hooks.parents_in_use()
                                                  : std::optional<std::vector<DynValue>>();
  std::vector<std::string> lines{fmt::format(
      "Veteran storage is full ({}) - auto-delete is ON, freeing up to {} SAFE slot(s): weakest "
      "first; favourites, locked, parents in use, last-of-a-kind, sole 3-star spark holders and "
      "your top razo are never touched, and every deletion is re-checked live.",
      code, count)};
  std::vector<i64> deleted;
  // Without a list of the veterans in use, nothing is deleted. An empty list is different: it
  // means that none are in use, and the clean-up goes ahead.
  if (!in_use) {
    lines.push_back("Box-full auto-delete failed: the veterans in use could not be told");
  } else {
    keep.insert(keep.end(), in_use->begin(), in_use->end());
    const auto cleaned = it_veteran_cleanup(game, count, keep, candidates);
    if (const auto* failure = std::get_if<std::string>(&cleaned)) {
      lines.push_back(fmt::format("Box-full auto-delete failed: {}", *failure));
    } else {
      const CleanupOutcome& outcome = std::get<CleanupOutcome>(cleaned);
      for (const auto& [id, reason] : outcome.kept) {
        lines.push_back(fmt::format("Veteran #{} not deleted - {}.", id, reason));
      }
      // Only what was really deleted counts. A clean-up that kept every candidate leaves this
      // empty and leads to the message below.
      deleted = outcome.deleted;
      if (!deleted.empty()) {
        lines.push_back(fmt::format("Deleted {} veteran(s) to make room: {}. Retrying the start.",
                                    deleted.size(), ids_text(deleted)));
      }
    }
  }
  // A failed clean-up ends here as well, so box_message is filled whenever the answer is false and
  // wait_facts can pass it on.
  if (deleted.empty()) {
    runner.box_message = fmt::format(
        "Veteran storage is full and nothing on this account is safe to auto-delete (everything "
        "is favourited, locked, in use as a parent, the last of its kind, a sole 3-star spark "
        "holder or among your best razo). Free slots in game or on the Veterans page; Velmor "
        "re-checks every {}h and resumes on its own.",
        kBoxRecheckHours);
  }
  for (const std::string& line : lines) it_status_log(runner.handle, line);
  // The answer and the flag are the same value: true sends the loop straight into another start,
  // and the flag tells the next full-box refusal that slots had already been freed.
  runner.box_retry = !deleted.empty();
  return runner.box_retry;
}

// Turns an attempt that started nothing into a wait: it counts the failure, logs and shows the
// reason, signs in again when asked to, sleeps and reads the status anew. A wait that is cut short
// ends the run.
ItCycleNext wait_before_next(ItRunner& runner, ItGameApi& game, bool just_banked) {
  u64 busy_today = 0;
  const ItSessionStartState& start = *runner.start_state;
  const std::optional<i64> code = start.refusal_code ? start.refusal_code : start.call_code;
  const ItStepOutcome kind = outcome_of(runner);
  if ((kind == ItStepOutcome::Refusal || kind == ItStepOutcome::None) && code == 208) {
    const std::string today = game_day_of(runner.clock().now());
    // Counts within one game day: a third 208 on the same day gives 3, and the first on the next
    // day gives 1.
    runner.code208_count = runner.code208_day == today ? runner.code208_count + 1 : 1;
    runner.code208_day = today;
    busy_today = static_cast<u64>(runner.code208_count);
  }
  // Worked out before the counters below are raised, so the first refusal is judged with 0
  // strikes.
  const ItWaitReason reason =
      it_wait_reason(wait_facts(runner, game, just_banked, busy_today),
                     [&runner](double seconds) { return clock_text(runner, seconds); });
  const bool streak = kind == ItStepOutcome::SessionExpired || kind == ItStepOutcome::NoAnswer ||
                      kind == ItStepOutcome::SignedOut;
  // Any other outcome breaks the streak, because the game was reached and the session held.
  runner.failure_streak = streak ? runner.failure_streak + 1 : 0;
  if (reason.strike) ++runner.refused_starts;
  if (reason.wait_step) ++runner.backoff_steps;
  for (const std::string& line : reason.lines) it_status_log(runner.handle, line);
  // A failed sign-in is logged and the wait still follows, so the next attempt does not come at
  // once.
  if (reason.sign_in) {
    try {
      game.sign_in_again();
    } catch (const Error& error) {
      it_status_log(runner.handle, fmt::format("Signing in again failed: {}", error.message()));
    }
  }
  it_status_set(runner.handle, std::nullopt, reason.phase, reason.message);

  const double delay = static_cast<double>(reason.delay);
  if (reason.phase == "waiting_tp" && !runner.tp_recover_allowed) {
    const double deadline = runner.clock().now() + delay;
    // Sleeps in short slices and works out the rest from the deadline, so slices that run long do
    // not add up. A delay of 12 seconds is split into about 5, 5 and 2.
    for (double left = delay; left > 0; left = deadline - runner.clock().now()) {
      if (!it_wait(runner, std::min(left, kTpWaitSlice), deadline)) return ItNextStop{};
    }
  } else if (!it_wait(runner, delay)) {
    return ItNextStop{};
  }
  const ItProgress progress = it_status_reread(runner, game);
  return ItNextStatus{progress.state, progress.seconds_left};
}

// Without a setup for a new session, a finished one left on the account is still collected, once a
// run.
void leftover_collect(ItRunner& runner, ItGameApi& game, const DynValue& preset, u32 flags) {
  if ((flags & kItStepFirstPass) == 0 || runner.leftover_checked) return;
  {
    ItRunnerApi api = it_runner_api(runner, game);
    // A session that is still running is left alone. The flag below is not set yet in that case,
    // so a later pass can look again.
    if (it_session_running([&api] { return api.status_load(); }, runner.clock_offset,
                           runner.clock())) {
      return;
    }
  }
  // Set before the attempt, so a collection that fails is not repeated on later passes.
  runner.leftover_checked = true;
  if (it_end_and_bank(runner, game, preset, false)) {
    ++runner.start_state->banked_in_step;
    it_status_log(runner.handle,
                  "A leftover session was collected and banked. New sessions still need this "
                  "account's Training tab fixed.");
  }
}

// The day's cap of borrowed parents: past it the session starts with the account's own parents,
// or not at all when none can take the borrowed one's place.
std::optional<DynValue> borrow_limit_settle(ItRunner& runner, DynValue setup) {
  // The cap concerns borrowed parents only, so a setup without one passes, as does a run without
  // the gate hook.
  if (it_setup_rental_parent(setup) == 0 || !runner.hooks.borrow_gate) return setup;
  const ItBorrowGate gate = runner.hooks.borrow_gate();
  if (gate.verdict != ItBorrowVerdict::CapReached) return setup;
  if (std::optional<DynValue> own = it_own_parents_setup(runner)) {
    it_status_log(runner.handle,
                  fmt::format("Borrow limit reached ({} of {} today) - this session starts with "
                              "your own parents.",
                              gate.borrows_today, gate.cap));
    return own;
  }
  const std::string text = fmt::format(
      "Borrow limit reached ({} of {} today) and no pair of your own parents could replace the "
      "borrowed one - no start was sent. Pick two of your own (or a backup) on the account's "
      "Training tab, or turn the daily pause off.",
      gate.borrows_today, gate.cap);
  it_status_log(runner.handle, text);
  it_status_set_message(runner.handle, text);
  // An empty answer tells the step to send no start. The reason is already in the log and the
  // status.
  return std::nullopt;
}

// Tables regenerated after master.mdb changed are read from here on; the user hears so.
void game_data_reload(ItRunner& runner) {
  // Runs at the top of each step, so the setup, the rule check and the labels of that step work
  // with the same tables.
  if (runner.game_data.reload && runner.game_data.reload()) {
    it_status_log(runner.handle,
                  "The game's data changed (master.mdb was updated) - Independent Training now "
                  "uses the regenerated tables.");
  }
}

// A setup that breaks one of the game's start rules is never sent.
bool breaks_start_rules(ItRunner& runner, const DynValue& setup) {
  const data::SharedGameData game_data = game_data_of(runner);
  // Without tables the rules cannot be checked, and the setup goes on to the game's own decision.
  if (!game_data) return false;
  // Reads the card chosen by pinned_card_settle, so that must run first.
  const i64 pinned = runner.start_state->pinned_friend.card_id;
  const std::vector<std::string> problems =
      it_deck_problems(*game_data, setup, DynObject{{"friend_card_id", pinned}});
  if (problems.empty()) return false;
  const std::string text = fmt::format(
      "This setup can't start - the game would refuse it: {}. Change the trainee, the deck{} on "
      "the account's Training tab; no start was sent.",
      join(problems, "; "), pinned != 0 ? " or the pinned borrowed card" : "");
  it_status_log(runner.handle, text);
  it_status_set_message(runner.handle, text);
  return true;
}

// The races the game refused for this trainee before are what the start leaves out first when the
// whole Agenda is refused again.
void refused_races_load(ItRunner& runner, const DynValue& setup) {
  ItSessionStartState& start = *runner.start_state;
  std::vector<std::pair<i64, i64>>& refused = start.drive.refused_races;
  // Emptied before the early returns, so races noted for another trainee or account cannot carry
  // over into this start.
  refused.clear();
  const DynValue& chara = setup["start_chara"];
  const i64 trainee = py_int_or_zero(chara["card_id"]);
  if (trainee == 0 || start.account_key.empty()) return;
  refused = it_refused_races(ItMarksStore(runner.marks_file()), start.account_key, trainee,
                             py_int_or_zero(chara["scenario_id"]), data_signature_of(runner));
  if (refused.empty()) return;
  const data::SharedGameData game_data = game_data_of(runner);
  std::vector<std::string> labels;
  // Only the program id is needed for the label; the year is part of the key under which the race
  // was refused.
  for (const auto& [year, program] : refused) {
    const DynValue id(program);
    labels.push_back(race_label(game_data ? &game_data->races : nullptr, &id));
  }
  it_status_log(runner.handle,
                fmt::format("Last time the game refused {} for this trainee - if the full race "
                            "schedule is refused again, Velmor tries it without {} next instead of "
                            "searching race by race.",
                            join(labels, ", "), refused.size() == 1 ? "that race" : "those races"));
}

// The pinned borrowed card, unless the game refused every start with it for this trainee and
// scenario: then the start borrows another, and the user hears so once a run. The start reads
// what this settles: the card it pins (none while it is set aside) and the set-aside card.
DynValue pinned_card_settle(ItRunner& runner, DynValue setup) {
  ItSessionStartState& start = *runner.start_state;
  // Cleared on each step, so a card whose mark no longer applies is used again without a restart.
  start.card_set_aside.reset();
  ItFriendCard pinned = runner.hooks.friend_card ? runner.hooks.friend_card() : ItFriendCard{};
  if (pinned.card_id != 0 && !start.account_key.empty()) {
    const ItMarksStore marks(runner.marks_file());
    const std::optional<ItDataSignature> signature = data_signature_of(runner);
    const DynValue& chara = setup["start_chara"];
    // The mark is tied to the account, card, trainee, scenario and data signature, so the same
    // card can still be used with another trainee.
    if (it_set_aside_lookup(marks, start.account_key, pinned.card_id,
                            py_int_or_zero(chara["card_id"]), py_int_or_zero(chara["scenario_id"]),
                            signature)) {
      start.card_set_aside = pinned.card_id;
      // The list of reported cards limits the message to once for each card, while the card is
      // still left out on later passes.
      if (std::ranges::find(start.set_aside_reported, pinned.card_id) ==
          start.set_aside_reported.end()) {
        start.set_aside_reported.push_back(pinned.card_id);
        const std::string text = it_message_reword(fmt::format(
            "Borrowed support card {} is set aside on this account: the game refused every start "
            "with it for this trainee and scenario, so Velmor borrows a different SSR at max limit "
            "break instead. Pin another borrowed card in the account's Training settings; the mark "
            "clears after the next game update.",
            card_label_of(runner, pinned.card_id)));
        it_status_log(runner.handle, text);
        it_status_set_message(runner.handle, text);
        runner.handle.run_info->lock()->borrow_note = text;
      }
      pinned = {};
    }
  }
  start.pinned_friend = pinned;
  // The setup can name the borrowed card itself, so its entry is set to zero too. Otherwise the
  // card just set aside would still go out with the start. The setup is the function's own copy,
  // and the caller's fallback is not changed.
  if (start.card_set_aside) {
    setup.slot("start_chara")
        .set("friend_support_card_info", DynObject{{"viewer_id", 0}, {"support_card_id", 0}});
  }
  return setup;
}

// A start refused with a borrowed parent goes once more with the account's own parents, unless
// the preset says not to.
std::optional<ItStartResult> own_parents_retry(ItRunner& runner, ItGameApi& game,
                                               const ItRunPlan& plan, u32 flags) {
  const ItSessionStartState& start = *runner.start_state;
  // The outcome and code are copied here, because the retry below runs a full step that resets
  // both.
  const ItStepOutcome kind = start.step_outcome;
  const i64 code = start.refusal_code.value_or(0);
  const bool refused = kind == ItStepOutcome::Refusal || kind == ItStepOutcome::ScenarioClosed ||
                       kind == ItStepOutcome::None;
  // Other codes and outcomes do not lead to a swap and go on to the normal wait.
  if (!refused || (code != 102 && code != 205 && code != 1453)) return std::nullopt;
  // last_setup is what the checks let through, so this asks whether the refused start really had a
  // borrowed parent. After a swap for the daily cap it had none.
  if (it_setup_rental_parent(runner.last_setup.value_or(DynValue())) == 0) return std::nullopt;
  // A missing setting counts as on; only an explicit off blocks the retry, and parent_swap_forced
  // overrides even that.
  if (!runner.parent_swap_forced && plan.settings.contains("auto_swap_rejected_parents") &&
      !plan.settings["auto_swap_rejected_parents"].truthy()) {
    it_status_log(runner.handle,
                  fmt::format("The start with a borrowed parent was refused ({}). 'Swap in a "
                              "backup when one is refused' is off, so no retry with your own "
                              "parents.",
                              code));
    return std::nullopt;
  }
  const std::optional<DynValue> own = it_own_parents_setup(runner);
  if (!own) {
    // wait_facts uses this to judge whether the pinned card has been tried. it_session_loop clears
    // it on each pass.
    runner.parent_no_replacement = true;
    it_status_log(runner.handle,
                  fmt::format("The start with a borrowed parent was refused ({}), and no pair of "
                              "your own parents could replace it - pick two of your own (or a "
                              "backup) on the account's Training tab.",
                              code));
    return std::nullopt;
  }
  it_status_log(runner.handle,
                fmt::format("The start with a borrowed parent was refused ({}) - retrying once "
                            "with your own parents.",
                            code));
  // Passing the setup as the fallback would not be enough, since chosen_setup prefers a newly
  // built one. The override is removed right after the step so that later passes build normally.
  runner.setup_override = *own;
  // The flag for starting without the boost is left out, so the retry does not switch the boost
  // off.
  const ItStartResult retried = it_session_step(runner, game, *own, plan.settings,
                                                flags & (kItStepFirstPass | kItStepRefusedBefore));
  runner.setup_override.reset();
  return retried;
}

}  // namespace

// Makes one attempt to start a session. The checks run from local to remote: setup, borrow cap,
// pause reason, pinned card and start rules come before the account is read, so a setup that fails
// one of them costs no start. An attempt that stops early leaves its reason in step_outcome.
ItStartResult it_session_step(ItRunner& runner, ItGameApi& game, const DynValue& fallback_setup,
                              const DynValue& preset, u32 flags) {
  ItSessionStartState& start = *runner.start_state;
  game_data_reload(runner);
  // Refusal is the default that stands unless something below sets another outcome. The codes are
  // cleared with it so that an old one cannot be taken for this attempt's.
  start.step_outcome = ItStepOutcome::Refusal;
  start.refusal_code.reset();
  start.call_code.reset();
  start.auto_ssr_pick = false;

  DynValue setup = chosen_setup(runner, fallback_setup);
  if (runner.hooks.session_parents_set) runner.hooks.session_parents_set(parent_ids_of(setup));
  // Set by it_session_loop after two refused starts in a row. The change is made to the step's own
  // copy of the setup.
  if ((flags & kItStepWithoutBoost) != 0 && setup.truthy()) {
    DynValue& chara = setup.slot("start_chara");
    chara.slot("selected_difficulty_info").set("is_boost", 0);
    chara.set("boost_story_event_id", 0);
  }
  if (setup.truthy()) {
    std::optional<DynValue> settled = borrow_limit_settle(runner, std::move(setup));
    if (!settled) return stopped_with(runner, ItStepOutcome::SetupCannotStart);
    setup = std::move(*settled);
  }
  if (!setup.truthy()) {
    // No new session is possible here, but a finished one on the account can still be banked and
    // counted.
    leftover_collect(runner, game, preset, flags);
    it_status_log(runner.handle,
                  "No usable career setup for a NEW session — pick this account's "
                  "trainee/deck/parents on the account's Training tab and press Start once. Any "
                  "session already running is still collected.");
    return stopped_with(runner, ItStepOutcome::SetupCannotStart);
  }
  if (runner.hooks.pause_reason) {
    if (const auto text = runner.hooks.pause_reason(); text && !text->empty()) {
      it_status_log(runner.handle, *text);
      it_status_set_message(runner.handle, *text);
      return stopped_with(runner, ItStepOutcome::SetupCannotStart);
    }
  }
  const i64 viewer_id = game.signed_in_viewer_id();
  // Must be set before the pinned card and the refused races are looked up, since their marks are
  // filed by account.
  start.account_key = viewer_id == 0 ? std::string() : std::to_string(viewer_id);
  setup = pinned_card_settle(runner, std::move(setup));
  if (breaks_start_rules(runner, setup))
    return stopped_with(runner, ItStepOutcome::SetupCannotStart);
  // Stored only after the checks, with the pinned card settled. own_parents_retry and box_full
  // take the parents of the latest attempt from here.
  runner.last_setup = setup;
  refused_races_load(runner, setup);
  {
    auto info = runner.handle.run_info->lock();
    info->scenario_id = py_int_or_zero(setup["start_chara"]["scenario_id"]);
    // A setup without a trainee id leaves the one already shown in place.
    if (const i64 card = py_int_or_zero(setup["start_chara"]["card_id"]); card != 0) {
      info->card_id = card;
    }
  }
  const ItAccountReading reading = it_account_read(runner, game);
  // A result here means the career ended the step or the step was already repeated after clearing
  // it, so no second start is sent.
  if (auto result = career_on_account(runner, game, reading, setup, preset, flags)) {
    return *result;
  }
  if (!runner.session_start) {
    const std::string text =
        "This build cannot start Independent Training sessions yet - it waits out and banks the "
        "sessions already running.";
    it_status_log(runner.handle, text);
    it_status_set_message(runner.handle, text);
    return stopped_with(runner, ItStepOutcome::SetupCannotStart);
  }
  return runner.session_start(runner, game, reading, setup, preset, flags);
}

// One pass between sessions. Its answer tells the cycle what comes next: a running session, a new
// status after a wait, an immediate retry from "idle", or the end of the run.
ItCycleNext it_session_loop(ItRunner& runner, ItGameApi& game, ItRunPlan& plan) {
  it_status_set(runner.handle, "idle", "starting", "Starting the next session…");
  const DynValue settings =
      runner.hooks.rotation_pass ? runner.hooks.rotation_pass(plan.run_request) : plan.run_request;
  // An empty answer from the rotation keeps the settings the run was requested with.
  plan.settings = settings.truthy() ? settings : plan.run_request;
  ItSessionStartState& start = *runner.start_state;
  start.sessions_base = plan.sessions_counted;
  // Counts only what this pass banks; earlier passes are already in sessions_counted.
  start.banked_in_step = 0;
  start.session_limit = plan.session_limit;
  start.refusal_tally.clear();
  runner.parent_no_replacement = false;

  u32 flags = kItStepFirstPass;
  // Each refused start changes the next attempt: after one it is marked as refused before, and
  // from two on it also goes without the boost.
  if (runner.refused_starts >= 1) flags |= kItStepRefusedBefore;
  if (runner.refused_starts >= 2) flags |= kItStepWithoutBoost;
  ItStartResult result = it_session_step(runner, game, runner.fallback_setup, plan.settings, flags);

  const bool pause = runner.hooks.career_pause_requested && runner.hooks.career_pause_requested();
  // Checked before the parent retry and the wait, so a pause is not treated as a refusal. A stop
  // request takes precedence over it.
  if (!result.started && pause && !runner.handle.stop_requested()) return paused(runner, game);
  if (!result.started && runner.handle.stop_requested() && runner.search_interrupted) {
    it_status_log(runner.handle,
                  "Independent Training start was stopped by you before it finished searching for "
                  "a valid start point - nothing was refused, and nothing more is sent.");
    return ItNextStop{};
  }
  const bool just_banked = std::exchange(runner.session_banked, false);
  if (!result.started && !runner.handle.stop_requested()) {
    if (auto retried = own_parents_retry(runner, game, plan, flags)) result = *retried;
  }
  // Comes after the parent retry, which can bank a career as well, and before the limit is
  // compared below.
  count_banked(runner, plan);
  if (result.started) return started(runner, plan, result);

  if (outcome_of(runner) == ItStepOutcome::RunOver) {
    // The run is complete, so its record is removed and a later start cannot continue it.
    runner.record_store->delete_progress_record();
    return ItNextStop{};
  }
  // A limit of 0 means no limit. With a limit of 6, the pass that banks the sixth session ends the
  // run here unless a new session was started.
  if (plan.session_limit != 0 && plan.sessions_counted >= plan.session_limit) return ItNextStop{};
  if (runner.handle.stop_requested()) return ItNextStop{};
  // Slots were freed, so the cycle goes on from "idle" without a wait. Otherwise box_full has left
  // its message for the wait below.
  if (outcome_of(runner) == ItStepOutcome::BoxFull && box_full(runner, game)) {
    return ItNextState{"idle"};
  }
  return wait_before_next(runner, game, just_banked);
}

}  // namespace velmor::activities
