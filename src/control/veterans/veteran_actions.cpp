/*
 * Lists, locks and deletes the account's veterans for the dashboard. Work on the game goes through
 * one helper that holds the client and makes sure that the account is still the one the request
 * was meant for. While other work holds the session, a delete is refused, but a lock request is
 * written to a queue that is applied at a later safe point. Veterans queued for protection are
 * kept out of deletes until then. After a direct lock or a delete, the dashboard's own list of
 * parents is brought into line.
 */
#include "control/veterans/veteran_actions.h"

#include <algorithm>

#include "career/loop/box_cleanup.h"
#include "control/bot_control.h"
#include "control/veterans/veteran_views.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/refusal.h"
#include "core/value/whole_number.h"
#include "roster/listings/veterans_page.h"
#include "roster/parents/parent_list.h"
#include "roster/veterans/lock_run.h"
#include "roster/veterans/lock_settling.h"
#include "roster/veterans/roster_replies.h"
#include "roster/veterans/veteran_deletion.h"

namespace velmor::control {
namespace {

constexpr Logger kLog("veterans");
constexpr std::string_view kNotLoggedIn = "Not logged in";

game::GameClient& client_of(const BotControl& bot) { return bot.context.accounts.game.client; }

// A paused career leaves the session free.
bool session_is_free(const BotControl& bot) {
  // Running dailies count as holding the session whatever the second check answers.
  return !bot.work.is_registered(WorkKind::Dailies) &&
         !bot.work.work_busy_check({.allow_while_paused = true, .count_it_and_collects = true});
}

// Runs the job with the game client held throughout. The same ids name other veterans on another
// account, so the job does not run when one was signed in while this waited for the client.
template <class Job>
DynValue with_game_session(const BotControl& bot, Job job) {
  game::GameClient& client = client_of(bot);
  // Must be read before the wait for the client, since it records which account the page was
  // showing.
  const i64 asked_of = client.published_viewer_id();
  const auto held = client.lock();
  const i64 viewer_id = client.session_viewer_id_publish();
  // If 11 was published before the wait and 12 is signed in after it, the job is refused. A 0
  // before the wait means that no account was published, so whichever is signed in now is
  // accepted.
  if (viewer_id == 0 || !is_one_of(asked_of, 0, viewer_id)) return refusal_reply(kNotLoggedIn);
  game::LiveAccountApi api(client);
  // An Error from the job becomes a refusal with its message, so callers get a reply in either
  // case; other exceptions pass through.
  try {
    return job(api);
  } catch (const Error& error) {
    return refusal_reply(error.message());
  }
}

// ---- Locks

void lock_marks_apply(BotControl& bot, const std::vector<i64>& ids, bool locked) {
  roster::parents_lock_flags_set(*bot.context.accounts.dashboard.lock(), ids, locked);
}

// What a flush of the queue left behind: the ids that still wait, and the last line that it
// logged.
struct FlushedLocks {
  std::vector<i64> still_waiting;
  std::string summary;
};

std::optional<FlushedLocks> queued_locks_flush(BotControl& bot, std::string_view safe_point) {
  std::string summary;
  // The log callback overwrites the summary with each line, so only the last one is kept. It is
  // written to the log here, once the report is in.
  const auto report =
      roster::veteran_locks_settle({.queues = bot.careers.lock_queues,
                                    .client = client_of(bot),
                                    .account_files_folder = bot.context.runtime_folder,
                                    .mark_locked = std::bind_front(lock_marks_apply, std::ref(bot)),
                                    .log = [&](std::string_view line) { summary = line; }},
                                   safe_point);
  // No report is passed on as no answer, which callers must tell apart from a flush that left
  // nothing waiting.
  if (!report) return std::nullopt;
  if (!summary.empty())
    kLog.log(report->waiting.empty() ? LogLevel::Info : LogLevel::Warning, summary);
  return FlushedLocks{report->waiting, std::move(summary)};
}

// An older request in the queue must not undo what has just been done.
void queued_requests_forget(BotControl& bot, const roster::LockRun& run) {
  // Changed, already as wanted and missing all count as settled. An id that the run lists in none
  // of the three keeps its request in the queue.
  roster::VeteranIds settled;
  for (const auto* ids : {&run.changed, &run.already, &run.missing}) {
    settled.insert(ids->begin(), ids->end());
  }
  const auto path = lock_queue_path(bot);
  if (!path || settled.empty()) return;
  // The run in the game is over by now, so a failure to update the queue is only logged and the
  // reply still tells how the run went.
  try {
    bot.careers.lock_queues.forget(*path, settled);
  } catch (const Error& error) {
    kLog.warn("[VETERAN-LOCK] the lock queue could not be updated ({})", error.message());
  }
}

DynValue lock_now(BotControl& bot, const DynArray& ids, bool lock, i64 icon_type) {
  return with_game_session(bot, [&](game::GameApi& api) {
    // The steps depend on this result: only veterans whose lock really changed are marked on the
    // dashboard, and then the queue drops what is settled. All of it happens while the client is
    // held.
    const roster::LockRun run = roster::veteran_lock_run(
        api, ids, lock, icon_type, [](std::string_view line) { kLog.log(LogLevel::Info, line); });
    lock_marks_apply(bot, run.changed, lock);
    queued_requests_forget(bot, run);
    return run.reply;
  });
}

// In the order of the request, each once; nothing when one of them is no id.
std::optional<std::vector<i64>> queueable_ids(const DynArray& values) {
  // One bad id rejects the whole request: [5, 5, 8] gives 5 and 8, but [5, 0] gives no list. The
  // caller answers that differently from an empty list, which means that nothing was selected.
  std::vector<i64> ids;
  for (const DynValue& value : values) {
    const i64 id = quiet_int(value);
    if (id <= 0) return std::nullopt;
    push_unique(ids, id);
  }
  return ids;
}

// The promise about deletes is made for locks only, and veterans_delete keeps it by holding back
// the ids that are queued for locking.
std::string queued_text(size_t count, bool lock) {
  const std::string subject = count == 1 ? "1 veteran" : fmt::format("{} veterans", count);
  if (!lock)
    return fmt::format("Queued - {} will be unlocked as soon as this career ends.", subject);
  return fmt::format(
      "Queued - {} will be protected as soon as this career ends. Until then no delete can take "
      "{}.",
      subject, count == 1 ? "it" : "them");
}

// The run may have passed its last safe point just before the request was written. Answers the
// summary when that was so and the request has been carried out here.
std::optional<std::string> settle_after_ended_run(BotControl& bot, const std::vector<i64>& ids) {
  // No answer means that the request stays queued, because the session is still held, the flush
  // gave no report or one of the ids is still waiting.
  if (!session_is_free(bot)) return std::nullopt;
  const auto flushed = queued_locks_flush(bot, "the run ended");
  // A single id of this request that still waits is enough to report the whole request as queued.
  if (!flushed || std::ranges::find_first_of(ids, flushed->still_waiting) != ids.end()) {
    return std::nullopt;
  }
  return flushed->summary;
}

DynValue veteran_lock_queue(BotControl& bot, const DynArray& values, bool lock) {
  const std::string_view verb = lock ? "lock" : "unlock";
  // Without a queue to write to, the request is refused with the reason why the session is busy.
  const auto path = lock_queue_path(bot);
  if (!path) {
    return refusal_reply(
        bot.work.work_refusal_text(lock ? "locking veterans" : "unlocking veterans"));
  }
  const auto ids = queueable_ids(values);
  if (!ids) return refusal_reply(roster::kInvalidVeteranIds);
  if (ids->empty()) return refusal_reply(roster::kNoVeteransSelected);

  size_t waiting = 0;
  try {
    // The request must be in the queue before the check for an ended run further down. The other
    // way round, a run ending in between would leave it waiting with no safe point to come.
    waiting = bot.careers.lock_queues.record(*path, {ids->begin(), ids->end()}, lock);
  } catch (const Error& error) {
    return refusal_reply(
        fmt::format("The {} could not be queued ({}) - try again once this career ends.", verb,
                    error.message()));
  }
  kLog.info(
      "[VETERAN-LOCK] {} of {} veteran(s) {} queued: a run holds the session - it is applied at "
      "the next safe point",
      verb, ids->size(), py_int_list_repr(*ids));

  const auto summary = settle_after_ended_run(bot, *ids);
  // A summary means that the request was carried out after all: "queued" is then false, "waiting"
  // is left out and the summary becomes the detail.
  DynObject reply{{"success", true}, {"queued", !summary}, {"lock", lock}, {"ids", *ids}};
  if (!summary) reply.set("waiting", waiting);
  reply.set("detail", summary.value_or(queued_text(ids->size(), lock)));
  return reply;
}

// ---- Deletion

DynValue delete_job(BotControl& bot, game::GameApi& api, const DynArray& ids) {
  const data::SharedGameData game_data = bot.context.game_data.current();
  // Taken from the rows already at hand; without any, the deletion gets an empty roster.
  const DynArray veterans = own_parent_rows(bot).value_or(DynArray{});
  DynValue reply = roster::veterans_delete(api, ids,
                                           {.roster = veterans,
                                            .selected_ids = career::in_use_veteran_ids(bot.context),
                                            .chara_names = game_data->chara_names,
                                            .rule = configured_parent_rule(bot)});
  // Only the ids that the reply names as deleted leave the dashboard's list, so a veteran that was
  // kept stays visible.
  roster::parents_remove(*bot.context.accounts.dashboard.lock(), json_int_list(reply["deleted"]));
  return reply;
}

DynValue with_held_note(DynValue reply, const std::vector<i64>& held) {
  // Refers to text inside the reply, so the new text must be complete before it replaces the old,
  // as it is here. With 2 held, a detail of "3 deleted" becomes "3 deleted; 2 not deleted: ...",
  // and an empty one starts at "2 not deleted".
  const std::string& detail = reply["detail"].text();
  reply.set("detail",
            fmt::format("{}{}{} not deleted: queued to protect (its lock lands after this career) "
                        "- unlock it first",
                        detail, detail.empty() ? "" : "; ", held.size()));
  reply.set("held", held);
  return reply;
}

}  // namespace

DynValue veterans_list(BotControl& bot) {
  // Done before the list is fetched, so that locks applied now already show in it. The outcome is
  // not needed: what still waits is read from the queue below.
  if (session_is_free(bot)) queued_locks_flush(bot, "opening the Veterans page");
  return with_game_session(bot, [&](game::GameApi& api) {
    const DynValue reply = api.trained_chara_list();
    const auto queue_path = lock_queue_path(bot);
    // A reply without data is built as an empty object, so the page gets a list rather than a
    // failure.
    return roster::veteran_list_build(
        py_or(py_dict_get(reply, "data"), DynObject{}),
        {.lookup = bot.context.accounts.lookup(),
         .session = bot.careers.session_veterans.copy(),
         .session_started_at = bot.session.times().started_at,
         .trainee = bot.context.accounts.dashboard.selection_snapshot()["trainee"],
         .lock_queue = queue_path ? roster::lock_queue_read(*queue_path) : roster::LockQueue{}});
  });
}

DynValue veterans_lock(BotControl& bot, const DynArray& ids, bool lock, i64 icon_type) {
  if (!client_of(bot).session_present_or_busy()) return refusal_reply(kNotLoggedIn);
  // The icon type reaches the game only on the direct way; a queued request carries just the ids
  // and the direction.
  return session_is_free(bot) ? lock_now(bot, ids, lock, icon_type)
                              : veteran_lock_queue(bot, ids, lock);
}

DynValue veterans_delete(BotControl& bot, const DynArray& ids) {
  if (!client_of(bot).session_present_or_busy()) return refusal_reply(kNotLoggedIn);
  if (!session_is_free(bot)) return refusal_reply(bot.work.work_refusal_text("deleting veterans"));

  // Requests to protect that have not reached the game yet: the game itself would not know to
  // spare these veterans.
  const roster::VeteranIds waiting = lock_queue_locked_ids(bot);
  std::vector<i64> held;
  DynArray remaining;
  for (const DynValue& value : ids) {
    // A value that is no whole number cannot be matched with the queue and goes on to the
    // deletion, which gets it as it came.
    if (const auto id = whole_number_of(value); id && waiting.contains(*id)) {
      held.push_back(*id);
    } else {
      remaining.push_back(value);
    }
  }
  // With every id held back there is nothing to ask of the game. An empty request holds none back,
  // so it does not end here.
  if (!held.empty() && remaining.empty()) return with_held_note(refusal_reply(""), held);

  DynValue reply =
      with_game_session(bot, [&](game::GameApi& api) { return delete_job(bot, api, remaining); });
  // The note is added to a refused reply too, so the held veterans are reported whatever became of
  // the rest.
  return held.empty() ? reply : with_held_note(std::move(reply), held);
}

}  // namespace velmor::control
