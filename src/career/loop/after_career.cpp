#include "career/loop/after_career.h"

#include "accounts/home/home_refresh.h"
#include "career/finish/pending_finish.h"
#include "career/loop/setup_follow.h"
#include "career/start/career_clock.h"
#include "core/value/lenient.h"
#include "platform/system.h"

namespace velmor::career {
namespace {

constexpr Logger kSystemLog("system");

void career_count(CareerLoop& loop, const DynValue& status) {
  ++loop.careers_done;
  loop.system.launcher.run_progress_set(loop.careers_done, loop.run_limit);
  kConsoleLog.info("[RUN LIMIT] Career {} of {} complete.", loop.careers_done,
                   loop.run_limit > 0 ? std::to_string(loop.run_limit) : "unlimited");
  // Or a later failure would take this career's veteran for the sign of another finish.
  loop.context.note.lock()->veteran_marker.reset();
  if (const i64 id = quiet_int(status["career_summary"]["trained_chara_id"]); id > 0) {
    loop.system.session_veterans.lock()->trained_ids.insert(id);
  }
}

// The fans that the finished career earned, from its summary, or else from the last reading of
// them. Nothing is booked here: the session's own tally took them when the career ended. A count
// that is no number is worth a line, though, since the history then shows the career without its
// fans.
void fan_accounting(const DynValue& status) {
  const DynValue& summary = status["career_summary"];
  const bool from_summary = summary.is_object() && summary.truthy() && summary["fans"].truthy();
  try {
    py_int_or_zero(from_summary ? summary["fans"] : status["last_fans"]);
  } catch (const Error& error) {
    kConsoleLog.info("[SESSION] fan accounting failed: {}", error.message());
  }
}

void career_finished_report(CareerLoop& loop, const DynValue& status) {
  StartContext& context = loop.context;
  const DynValue* name = loop.preset.find("name");
  call_hook("[webhook] the career report was not sent: ", context.hooks.career_report,
            FinishedCareer{.careers_done = loop.careers_done,
                           .run_limit = loop.run_limit,
                           .preset_name = name ? py_str(*name) : "Unknown",
                           .status = status});
  // Recorded: a stop from here on loses nothing.
  PendingFinishStore(context.runtime_folder).forget_run(status["run_id"]);
  loop.system.veteran_lock_queue_after(kFinishedCareerOccasion);
  if (!attempt([&] { accounts::home_data_reload(context.accounts, context.api.load()); })) {
    kSystemLog.warn(
        "the veterans list could not be refreshed after the career - Select parents shows the "
        "sign-in list");
  }
}

}  // namespace

void unrecorded_finish_settle(CareerLoop& loop) {
  StartContext& context = loop.context;
  const PendingFinishStore store(context.runtime_folder);
  pending_finish_settle({.api = context.api,
                         .store = store,
                         .career_reply = loop.career_reply,
                         .recorded = context.hooks.career_recorded,
                         .veteran_recorded = context.hooks.veteran_recorded,
                         .record = [&](const FinishedCareer& career) {
                           call_hook("[webhook] the career report was not sent: ",
                                     context.hooks.career_report, career);
                         }});
}

std::optional<std::string> career_cycle_loop(CareerLoop& loop, const DynValue& status) {
  const CareerHooks& hooks = loop.context.hooks;
  career_count(loop, status);
  career_clock_reset(loop.context.settings);
  fan_accounting(status);
  career_finished_report(loop, status);
  platform::free_memory_return();

  std::optional<std::string> stop_text;
  if (hooks.looping) stop_text = hooks.looping->career_finished(status);
  const auto adopted = setup_follow(loop);
  if (hooks.looping) {
    const bool another_follows = !stop_text && loop.request.dev_mode && !loop.limit_reached();
    hooks.looping->pick_next_trainee(loop.request, another_follows);
  }
  if (adopted) setup_follow_report(*adopted, loop.request);
  call_hook("[SOCIAL] club/team step skipped: ", hooks.club_team_step, kFinishedCareerOccasion);
  return stop_text;
}

}  // namespace velmor::career
