#include "roster/veterans/lock_run.h"

#include <algorithm>
#include <utility>

#include "core/value/refusal.h"
#include "game/api/game_error.h"
#include "roster/veterans/roster_replies.h"
#include "roster/veterans/veteran_box.h"

namespace velmor::roster {
namespace {

constexpr size_t kLockChunkSize = 10;

struct LockOrder {
  bool lock;
  i64 icon_type;

  std::string_view verb() const { return lock ? "lock" : "unlock"; }

  bool is_met(const VeteranBox& box, i64 id) const {
    // A mark that cannot be read counts as a lock.
    const DynValue& mark = box.record(id)["is_locked"];
    const bool locked = !mark.is_null() && try_int(mark) != 0;
    return box.holds(id) && locked == lock;
  }
};

struct Sending {
  std::vector<i64> sent;
  DynArray failed;
  std::vector<i64> stopped;
};

Sending send_in_chunks(game::GameApi& api, const std::vector<i64>& ids, const LockOrder& order,
                       const LineSink& log) {
  Sending sending;
  auto next = ids.begin();
  while (next != ids.end() && sending.failed.empty()) {
    const auto end = std::ranges::next(next, kLockChunkSize, ids.end());
    const std::vector<i64> chunk(std::exchange(next, end), end);
    std::string verdict = "ok";
    try {
      api.veteran_lock(chunk, order.lock ? 1 : 0, order.icon_type);
      sending.sent.insert(sending.sent.end(), chunk.begin(), chunk.end());
    } catch (const Error& error) {
      verdict = fmt::format("FAILED ({}) - the rest is stopped", game::game_error_code_text(error));
      for (const i64 id : chunk) {
        sending.failed.push_back(DynObject{{"id", id}, {"error", error.message()}});
      }
    }
    log(fmt::format("[VETERAN-LOCK] {} {} veteran(s) {}: {}", order.verb(), chunk.size(),
                    py_int_list_repr(chunk), verdict));
  }
  sending.stopped.assign(next, ids.end());
  return sending;
}

DynObject reply_start(const LockRun& run, const LockOrder& order,
                      const std::vector<i64>& not_confirmed, const DynArray& failed) {
  return {{"lock", order.lock},
          {"already", run.already},
          {"missing", run.missing},
          {"proven", true},
          {"success", not_confirmed.empty() && failed.empty()},
          {"changed", run.changed},
          {"not_confirmed", not_confirmed},
          {"failed", failed}};
}

void report_nothing_to_do(LockRun& run, const LockOrder& order) {
  std::string detail =
      fmt::format("nothing to {0} - {1} already {0}ed", order.verb(), run.already.size());
  if (!run.missing.empty()) detail += fmt::format(", {} not on the account", run.missing.size());
  run.reply = reply_start(run, order, {}, {});
  run.reply.set("detail", detail);
}

// Only a second read tells what a request did.
void confirm_and_report(game::GameApi& api, LockRun& run, const LockOrder& order,
                        const Sending& sending) {
  const auto box = attempt([&] { return veteran_list_read(api); });
  std::vector<i64> not_confirmed;
  for (const i64 id : sending.sent) {
    (box && order.is_met(*box, id) ? run.changed : not_confirmed).push_back(id);
  }
  std::vector<std::string> parts;
  if (!run.changed.empty()) {
    parts.push_back(fmt::format("{}ed {}", order.verb(), run.changed.size()));
  }
  const auto tell = [&](size_t count, std::string_view fate) {
    if (count > 0) parts.push_back(fmt::format("{} {}", count, fate));
  };
  tell(not_confirmed.size(), "not confirmed by the game - press Refresh");
  tell(sending.failed.size(), "refused by the game");
  tell(sending.stopped.size(), "not sent (stopped after the first error)");
  run.reply = reply_start(run, order, not_confirmed, sending.failed);
  run.reply.set("stopped", sending.stopped);
  run.reply.set("detail", join(parts, "; "));
}

}  // namespace

LockRun veteran_lock_run(game::GameApi& api, const DynArray& ids, bool lock, i64 icon_type,
                         const LineSink& log) {
  const auto requested = requested_veteran_ids(ids);
  if (requested && requested->empty()) return {.reply = refusal_reply(kNoVeteransSelected)};
  if (!requested || *requested->begin() < 1) return {.reply = refusal_reply(kInvalidVeteranIds)};
  VeteranBox box;
  try {
    box = veteran_list_read(api);
  } catch (const Error& error) {
    return {.reply = refusal_reply(error.message())};
  }

  const LockOrder order{.lock = lock, .icon_type = lock ? std::max<i64>(icon_type, 0) : 0};
  LockRun run;
  std::vector<i64> to_change;
  for (const i64 id : *requested) {
    if (!box.holds(id)) {
      run.missing.push_back(id);
    } else {
      (order.is_met(box, id) ? run.already : to_change).push_back(id);
    }
  }
  if (to_change.empty()) {
    report_nothing_to_do(run, order);
  } else {
    confirm_and_report(api, run, order, send_in_chunks(api, to_change, order, log));
  }
  return run;
}

}  // namespace velmor::roster
