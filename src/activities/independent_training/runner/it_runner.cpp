/*
 * Carries the operations that the runner's steps share: waiting, reading the session's status and
 * the account's career, and recording a start before it is answered. Waits sleep in short slices,
 * so that a stop request is noticed and the remaining time shown stays fresh. The readings catch
 * failed game calls and answer with what they have instead of throwing. A start is saved before it
 * goes out and settled after the search, with `start_intent_kept` linking the two calls.
 */
#include "activities/independent_training/runner/it_runner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/core.h>

#include "activities/independent_training/sessions/it_game_api.h"
#include "activities/independent_training/sessions/session_start.h"
#include "core/text/numbers.h"
#include "core/time/clock.h"
#include "core/value/value.h"
#include "game/api/game_error.h"

namespace velmor::activities {
namespace {

// A wait looks at the stop flag at least this often.
constexpr double kWaitSliceSeconds = 5;
constexpr std::string_view kNotLoggedIn = "Not logged in";

i64 whole_seconds(double seconds) {
  if (std::isnan(seconds)) return 0;
  return saturating_int(seconds);
}

void remaining_show(ItRunner& runner, double until) {
  const double left = std::max(0.0, until - runner.clock().now());
  auto status = runner.handle.status->lock();
  status->seconds_remaining = whole_seconds(left);
  // Other waits update only the seconds and keep their own message. The run_info lock is taken
  // while the status lock is held, so code that needs both must not nest them the other way round.
  if (status->state != "running" || runner.handle.run_info->lock()->phase != "running") return;
  // Minutes are rounded down: 150 seconds left shows 2 min, and 59 seconds shows the first text.
  status->message = left < 60 ? "Independent Training is running - less than a minute left."
                              : fmt::format("Independent Training is running - about {} min left.",
                                            whole_seconds(std::floor(left / 60)));
}

}  // namespace

std::string_view it_failure_word(std::optional<ItFailureKind> kind) {
  static constexpr std::string_view kWords[] = {"none",     "refusal",     "verdict", "setup",
                                                "blocked",  "auth",        "net",     "no_tp",
                                                "box_full", "pin_missing", "target",  "signed_out"};
  // "none" sits at index 0, so each kind is shifted by one: Refusal, value 0, reads index 1. The
  // words must stay in the enum's order.
  return kWords[kind ? static_cast<size_t>(*kind) + 1 : 0];
}

// session_log() reads the member `handle`, which must therefore stay declared before `log` in the
// class.
ItRunner::ItRunner(ItRunnerHandle handle, std::shared_ptr<ItRecordStore> record_store)
    : handle(std::move(handle)),
      record_store(std::move(record_store)),
      log(session_log()),
      start_state(std::make_shared<ItSessionStartState>()) {}

ItSessionLog ItRunner::session_log() const {
  // The callbacks hold their own copy of the handle, so they do not refer back to the runner
  // object.
  ItRunnerHandle shared = handle;
  return ItSessionLog{
      .line = [shared](std::string_view text) { it_status_log(shared, text); },
      .message = [shared](std::string_view text) { it_status_set_message(shared, text); }};
}

// The start state is overwritten in place, so whoever shares the pointer sees the reset. Fields
// not listed here, such as `clock_offset` and `drinks_used`, keep their values.
void it_runner_reset_for_run(ItRunner& runner) {
  *runner.start_state = ItSessionStartState{};
  runner.unbuilt_reason.reset();
  runner.leftover_checked = false;
  runner.box_message.reset();
  runner.box_retry = false;
  runner.refused_starts = 0;
  runner.backoff_steps = 0;
  runner.failure_streak = 0;
  runner.collect_failures = 0;
  runner.session_banked = false;
  runner.bank_hold_pending = false;
  runner.pinned_miss_since = 0;
  runner.pinned_miss_logged = false;
  runner.last_failure_kind.reset();
  runner.last_activity = 0;
  runner.last_watchdog = 0;
}

bool it_wait(ItRunner& runner, double seconds, std::optional<double> deadline) {
  const double now = runner.clock().now();
  // At time 100, a wait of 30 seconds with a deadline of 150 ends at 150; with a deadline of 110
  // it ends at 130.
  double until = std::max(now + std::max(seconds, 0.0), deadline.value_or(0));
  if (std::isnan(until)) until = now + seconds;
  runner.handle.run_info->lock()->wait_until = whole_seconds(until);
  return it_wait_slices(runner, seconds, deadline);
}

bool it_wait_slices(ItRunner& runner, double seconds, std::optional<double> deadline) {
  Clock& clock = runner.clock();
  double until = std::max(clock.now() + std::max(seconds, 0.0), deadline.value_or(0));
  if (std::isnan(until)) until = clock.now() + seconds;
  while (true) {
    // The flag is looked at before the time, so even a wait of zero seconds answers false when a
    // stop was requested.
    if (runner.handle.stop_requested()) return false;
    remaining_show(runner, until);
    const double left = until - clock.now();
    // Written as a negation so that a NaN remainder ends the wait instead of looping.
    if (!(left > 0)) return true;
    // A wait of 12 seconds sleeps 5, 5 and then about 2.
    clock.sleep(std::min(left, kWaitSliceSeconds));
  }
}

ItRunnerApi it_runner_api(ItRunner& runner, ItGameApi& game) {
  return ItRunnerApi(game, runner.reply_log, runner.session_log());
}

ItProgress it_status_reread(ItRunner& runner, ItGameApi& game) {
  DynValue reply = DynObject{};
  {
    ItRunnerApi api = it_runner_api(runner, game);
    try {
      reply = api.status_load();
    } catch (const Error&) {
      // The wrapper keeps the failure's code for the cycle; the reading is "idle".
    }
  }
  return it_progress_parse(reply, runner.clock_offset, runner.clock());
}

void it_start_intent_save(ItRunner& runner, const std::string& account_key, i64 scenario_id) {
  if (account_key.empty()) return;
  // NaN stands for the end that is not known yet. The flag is raised only after the save, so
  // settling acts only on a record written here.
  runner.record_store->save_session_record(it_session_record(
      account_key, std::numeric_limits<double>::quiet_NaN(), scenario_id, runner.clock().now()));
  runner.start_intent_kept = true;
}

void it_start_intent_settle(ItRunner& runner, bool start_unanswered) {
  // The exchange lowers the flag on either path, so a second call does nothing, and a record that
  // this pass did not write is left alone.
  if (!std::exchange(runner.start_intent_kept, false) || start_unanswered) return;
  runner.record_store->delete_session_record();
}

ItAccountReading it_account_read(ItRunner& runner, ItGameApi& game) {
  ItAccountReading reading;
  try {
    DynValue status = game.status_load();
    const ItProgress progress = it_progress_parse(status, runner.clock_offset, runner.clock());
    reading.status_reply = std::move(status);
    // A session with time left skips the load and returns with the finding None, so None alone
    // does not prove that the account holds no career.
    if (progress.state == "running" && progress.seconds_left.value_or(0) > 0) return reading;
  } catch (const Error&) {
    // An unanswered status says nothing; the load decides.
  }
  try {
    DynValue load = game.load_index();
    const DynValue career = it_load_info(load);
    reading.load_reply = std::move(load);
    if (career.is_object() && !career.members().empty()) {
      const i64 turn = py_int_or_zero(career["turn"]);
      reading.turn = turn;
      // A turn below 1, which includes a missing one read as 0, leaves the finding at None, though
      // `load_reply` is still filled.
      if (turn >= kItLastTurn) {
        reading.finding = ItAccountReading::Finding::Finished;
      } else if (turn >= 1) {
        reading.finding = ItAccountReading::Finding::Blocking;
        reading.career = career;
      }
    }
  } catch (const Error&) {
    // A failed load finds no career.
  }
  return reading;
}

std::string it_account_reading_words(const ItAccountReading& reading) {
  switch (reading.finding) {
    case ItAccountReading::Finding::Finished:
      return fmt::format("a finished career at turn {} waiting to be banked", reading.turn);
    case ItAccountReading::Finding::Blocking:
      return fmt::format("a career at turn {} that is not an Independent Training session",
                         reading.turn);
    case ItAccountReading::Finding::None: break;
  }
  return "no career on the account";
}

bool it_error_signed_out(const std::exception& error) {
  // The type of a game error is judged before its text: an edge block, an API error, or a
  // transport or auth error that carries a code is not a sign-out, whatever its message says.
  // Other errors are decided by how their text begins.
  if (const auto* game_error = dynamic_cast<const game::GameApiError*>(&error)) {
    using Type = game::GameApiError::Type;
    if (game_error->type() == Type::EdgeBlocked || game_error->type() == Type::ApiError) {
      return false;
    }
    if ((game_error->type() == Type::TransportRejected || game_error->type() == Type::AuthError) &&
        game_error->code()) {
      return false;
    }
  }
  return std::string_view(error.what()).starts_with(kNotLoggedIn);
}

}  // namespace velmor::activities
