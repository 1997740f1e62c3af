/*
 * Builds the Independent Training services, offers them to the dashboard routes and picks up
 * unfinished work after a sign-in. it_service_build must come first, since the route context, the
 * resume and the banked hooks use the runner and control it makes. At sign-in, a background thread
 * first files a bank left pending, then asks the game whether a session is still active and, if
 * so, starts a one-session run through the dashboard's own route. The runner's run_lock decides
 * who may touch the stored records; the start-up work gives way when it is taken.
 */
#include "app/it_services.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "accounts/signin/active_account.h"
#include "activities/independent_training/runner/it_collect.h"
#include "activities/independent_training/sessions/pending_bank.h"
#include "activities/independent_training/sessions/session_progress.h"
#include "activities/independent_training/start/clock_offset.h"
#include "app/application.h"
#include "app/it_runner_wiring.h"
#include "control/independent_training/it_session_build.h"
#include "control/run/run_steering.h"
#include "control/session/it_banked_session.h"
#include "core/log/log.h"
#include "core/scope_exit.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "game/client/it_game_client.h"
#include "roster/presets/preset_normalize.h"
#include "web/career/career_routes.h"
#include "web/routing/route_table.h"

namespace velmor::app {

namespace {

constexpr Logger kLog("independent_training");

// The status reads of the resume at sign-in, and the wait between two.
constexpr int kResumeStatusTries = 3;
// Three tries have two waits between them, so an account that can't be read holds the resume up
// for 40 seconds besides the calls themselves.
constexpr auto kResumeStatusWait = std::chrono::seconds(20);
constexpr size_t kReasonLength = 120;

// The fields of the run request that a resume may carry over.
constexpr const char* kRunFields[] = {"focus",         "source",         "fan_farm",
                                      "preset_name",   "it_fan_fill",    "max_sessions",
                                      "fill_g1_races", "it_fan_exclude", "may_stop_career"};

std::string first_characters(const std::string& text, size_t count) {
  return std::string(py_str_prefix(text, count));
}

// One Independent Training status request over the shared client.
DynValue it_status_call(Application& app) {
  game::ItGameClient client(app.accounts.game.client, *app.it_progress);
  // With the resync off, a 205 reaches the caller as an error instead of being handled inside the
  // client. The resume depends on this: it takes a 205 as the answer "no session".
  return client.send(game::endpoint::kItStatus, DynObject{},
                     {.resync_on_205 = false, .paced = true});
}

// The career on the account: {"active", "is_idle"}.
DynValue account_career(Application& app) {
  game::ItGameClient client(app.accounts.game.client, *app.it_progress);
  const DynValue home = activities::it_reply_data(client.load());
  // A normal career is looked for first and settles the answer: active, but not idle. The idle
  // career is examined only when there is none.
  if (home["single_mode_chara_light"].truthy()) {
    return DynObject{{"active", true}, {"is_idle", false}};
  }
  // Here both fields take the same value: an idle career gives {true, true}, and an account
  // without any career gives {false, false}.
  const bool idle = home["idle_single_mode_load_info"]["single_mode_chara_light"].truthy();
  return DynObject{{"active", idle}, {"is_idle", idle}};
}

// Builds the run request for a resume from the last one saved. The saved fields are filtered first
// and the fixed ones set afterwards, so a saved value can't override the limits set below.
DynValue resume_body(Application& app) {
  const DynValue saved = app.settings.get("last_independent_training_request");
  DynValue body = DynObject{};
  if (saved.is_object()) {
    for (const auto& entry : saved.members()) {
      // Fields outside the list are dropped, so anything else that a saved request holds does not
      // reach the run route.
      const bool known =
          std::find_if(std::begin(kRunFields), std::end(kRunFields),
                       [&](const char* name) { return entry.key == name; }) != std::end(kRunFields);
      if (known) body.set(entry.key, entry.value);
    }
  }
  // The resume is meant to watch one session and then end: a saved max_sessions of 10 becomes 1.
  // It must also never stop a career on its own, whatever the user allowed for the earlier run.
  body.remove("source");
  body.set("max_sessions", 1);
  body.set("may_stop_career", false);
  return body;
}

// Active and None are answers from the game and end the tries; Error means that nothing is known
// yet and is worth another try.
enum class ResumeRead { Active, None, Error };

// Sleeps and waits for the game, so it has to run on a thread of its own. The marker is deleted
// only on a clear answer that there is no session; when in doubt it is kept for the next sign-in.
void it_resume_on_start(Application& app, const web::RouteTable& routes) {
  ResumeRead read = ResumeRead::Error;
  std::string reason;
  for (int attempt = 0; attempt < kResumeStatusTries; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kResumeStatusWait);
    try {
      // An answer that reads well but has no progress_info, or a null one, is a real "no session"
      // and not a failure.
      const auto progress = activities::it_progress_parse(it_status_call(app), 0.0, app.wall_clock);
      if (progress.progress_info && !progress.progress_info->is_null()) {
        read = ResumeRead::Active;
      } else {
        read = ResumeRead::None;
        reason = "no session in the answer";
      }
    } catch (const game::GameApiError& error) {
      reason = first_characters(error.message(), kReasonLength);
      // Code 205 is final and ends the loop; other game errors leave Error in place and lead to
      // the next try. The reason kept for the log is that of the last attempt.
      read = error.code() == 205 ? ResumeRead::None : ResumeRead::Error;
    } catch (const Error& error) {
      // `read` needs no change here: the loop goes on only while it is Error, so it still has that
      // value.
      reason = first_characters(error.message(), kReasonLength);
    }
    if (read != ResumeRead::Error) break;
  }
  if (read == ResumeRead::Error) {
    kLog.info(
        "Could not read the account's Independent Training status after {} tries ({}) - not "
        "resuming now, and the resume marker is kept: the next sign-in checks again, or press "
        "Start on the Independent Training page.",
        kResumeStatusTries, reason);
    return;
  }
  if (read == ResumeRead::None) {
    kLog.info(
        "Not resuming Independent Training: the account reports no session ({}). Clearing "
        "the stale resume marker.",
        reason);
    // A runner that holds its lock owns the marker; the next sign-in checks again.
    if (std::unique_lock run(app.it->runner().run_lock, std::try_to_lock); run.owns_lock()) {
      app.it->runner().record_store->delete_session_record();
    }
    return;
  }
  kLog.info(
      "A previous Independent Training session is still active on this account - watching it "
      "so it gets collected. Velmor will NOT start another one on its own; press Start on the "
      "Independent Training page if you want the loop to carry on. To stop Velmor doing even "
      "this on boot, turn off Independent Training auto-resume in settings.");
  DynValue reply;
  try {
    try {
      // Calling the route in the process applies the same checks as a press of Start, including
      // those against other work on the account.
      reply = web::call_route_in_process(routes, "/api/independent-training/run", resume_body(app));
    } catch (const Error& error) {
      // Only a body the route rejects gets a second try. "422: bad field" goes on to the bare
      // request below, while "409: busy" is thrown again and ends in the outer handler.
      if (error.message().size() <= 3 || !error.message().starts_with("422:")) throw;
      // The bare request leaves out the saved fields, one of which may have caused the rejection,
      // and keeps the two limits that a resume must have.
      reply =
          web::call_route_in_process(routes, "/api/independent-training/run",
                                     DynObject{{"max_sessions", 1}, {"may_stop_career", false}});
    }
  } catch (const Error& error) {
    // The marker is left in place, so the next sign-in can try again.
    kLog.debug("Independent Training auto-resume failed: {}", error.message());
    return;
  }
  // Only a reply with a truthy `success` counts as started. Anything else is logged with its
  // `detail`, or as "unknown" if it has none.
  if (reply.is_object() && reply["success"].truthy()) return;
  kLog.info("Independent Training auto-resume declined: {}",
            reply.is_object() && reply.contains("detail") ? py_str(reply["detail"]) : "unknown");
}

// Whether the marker of a run left behind names the signed-in viewer.
bool resume_marked(Application& app) {
  const auto record = app.it->runner().record_store->load_session_record();
  if (!record) return false;
  // The ids are compared as text, so a number and a string in the record both match. 0 means that
  // no viewer is published, and it is ruled out so that a record naming "0" can't match a
  // signed-out client.
  const i64 viewer = app.accounts.game.client.published_viewer_id();
  return viewer != 0 && py_str((*record)["viewer_id"]) == std::to_string(viewer);
}

// Opens the store in the runner's own record folder, so a bank noted during a run is found here
// after a restart.
activities::ItPendingBankStore pending_bank_store(Application& app) {
  return activities::ItPendingBankStore(app.it->runner().record_store->folder());
}

// A bank the game may have taken while Velmor was killed is filed once, before any resume banks
// the next one.
void it_pending_bank_settle_at_start(Application& app,
                                     const std::shared_ptr<const web::ItRunHooks>& hooks) {
  // A taken lock means a run is using these records, so the pending bank stays for a later
  // sign-in. Otherwise the lock is held until the function returns, which keeps a run from
  // starting while the bank is being filed.
  const std::unique_lock run(app.it->runner().run_lock, std::try_to_lock);
  if (!run.owns_lock()) return;
  // The saved report may lack its preset, so the name is taken from the last request as the
  // nearest known answer.
  const DynValue request = app.settings.get("last_independent_training_request");
  const DynValue preset = request.is_object() ? request["preset_name"] : DynValue();
  activities::it_pending_bank_settle(
      pending_bank_store(app),
      {.viewer_id = app.accounts.game.client.published_viewer_id(),
       .trained_chara_list = [&app] { return app.it_game->trained_chara_list(); },
       .already_filed =
           [&app](const DynValue& run_id) {
             // Guards against filing twice: the process may have ended after the history was
             // written but before the pending note was removed.
             for (const DynValue& row : app.bot.recorder.history().career_runs_read()) {
               if (row["run_id"] == run_id) return true;
             }
             return false;
           },
       .file = [&](DynValue report) -> std::optional<std::string> {
         // Returns an empty optional once filed and a text on failure. It holds `preset` and
         // `hooks` by reference, so it may be called only while this function runs.
         if (!report.is_object()) return "the saved report does not read";
         // A preset already in the report is kept. Without one, and with no usable name in the
         // last request, an empty text is set, so that the report below can always read the field.
         if (!report.contains("preset")) report.set("preset", preset.is_string() ? preset : "");
         // The history comes first: if it can't be written, neither the notice nor the report goes
         // out, and the failure is handed back to the settle step.
         if (auto failure = hooks->record(report)) return failure;
         if (hooks->career_complete) hooks->career_complete();
         if (hooks->report) hooks->report(report, py_str(report["preset"]), 1);
         return std::nullopt;
       }});
}

// Each banked session is filed in the run history, lets the weekly digest go out, and is reported.
std::shared_ptr<const web::ItRunHooks> it_banked_hooks(Application& app) {
  web::ItRunHooks hooks;
  hooks.build = [&app](const DynValue& preset_name) -> std::optional<activities::ItSetupOutcome> {
    return control::it_session_build(app.bot, app.settings, preset_name, web::saved_setup_problems);
  };
  // Turns an exception into a text, since callers of this hook expect a failure as a value and
  // decide themselves whether to go on.
  hooks.record = [&app](DynValue info) -> std::optional<std::string> {
    try {
      control::it_run_history(app.bot, info);
      return std::nullopt;
    } catch (const Error& error) {
      return error.message();
    }
  };
  hooks.runner_stop = [&app] { app.it->it_stop_request(); };
  hooks.career_complete = [&app] { control::it_complete_notify(app.bot); };
  hooks.report = [&app](const DynValue& info, const std::string& preset, i64 max_sessions) {
    // The notifier is optional and is checked at each report, so one set up later is used without
    // rebuilding the hooks.
    if (app.bot.notifier) control::it_career_report(*app.bot.notifier, info, preset, max_sessions);
  };
  return std::make_shared<const web::ItRunHooks>(std::move(hooks));
}

}  // namespace

// The order matters: the progress store needs to exist before the game view and before
// it_run_prepare, which both dereference it, and the control needs the finished runner.
void it_service_build(Application& app) {
  activities::ItRunnerHandle handle;
  // The clock belongs to the application. The empty deleter lets the handle share it without ever
  // destroying it, so the runner must not outlive the application.
  handle.clock = std::shared_ptr<Clock>(&app.clock, [](Clock*) {});
  auto records = std::make_shared<activities::ItRecordStore>(app.paths.runtime_folder /
                                                             "independent_training");
  app.it_runner = std::make_shared<activities::ItRunner>(std::move(handle), std::move(records));
  // An offset learned in an earlier launch is taken up and marked as learned. Without a readable
  // file both fields keep their defaults, and the offset counts as not yet known.
  if (const auto offset = activities::it_clock_offset_read(app.it_runner->clock_offset_file())) {
    app.it_runner->clock_offset = *offset;
    app.it_runner->clock_offset_learned = true;
  }
  app.it_progress =
      std::make_unique<game::AccountProgress>(app.paths.runtime_folder / "idle_progress.json");
  // The dashboard's collect reaches the game through a view of its own.
  app.it_game = std::make_unique<activities::LiveItGameApi>(app.accounts.game.client,
                                                            *app.it_progress, app.clock);
  app.it = std::make_unique<control::ItControl>(app.work, app.it_runner, it_run_prepare(app));
  // Lets the career bot report the Independent Training status without knowing the control; the
  // status is worked out at each call.
  app.bot.it_status = [&app] { return app.it->it_status_for_dashboard(); };
}

// The context refers to parts of the application and does not own them, so it can be used only
// while the application lives and after it_service_build.
web::ItRoutesContext it_routes_context(Application& app) {
  web::ItRoutesContext context{
      .it = *app.it,
      .settings = app.settings,
      .work = app.work,
      .pacer = app.game.pacer,
      .wall_clock = app.wall_clock,
      .session_present = [&app] { return app.accounts.game.client.session_present_or_busy(); },
      .start_block_reason = [&app] { return accounts::signed_in_start_block_reason(app.accounts); },
      .dailies_running = [&app] { return app.dailies->dailies_running(); },
      .account_switch_active = [&app] { return app.work.account_action_busy(); },
      .career_stop = [&app] { control::run_stop(app.bot); },
      .career_runner_wait =
          [&app](double seconds) {
            // Returns when the career run ends or the time is up, without saying which, so the
            // caller has to check run_active itself. With 5 seconds that is at most about 50
            // looks, one every 100 ms.
            const double deadline = app.wall_clock.now() + seconds;
            while (app.bot.run_active() && app.wall_clock.now() < deadline) {
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
          },
      .it_status_call = [&app] { return it_status_call(app); },
      .account_career = [&app] { return account_career(app); },
      .session_build =
          [&app](const DynValue& preset_name) {
            return control::it_session_build(app.bot, app.settings, preset_name,
                                             web::saved_setup_problems);
          },
      .preset_copy =
          [&app](const DynValue& name) {
            std::optional<DynValue> preset;
            // A name that is not text, or a preset that is not found, falls through to an empty
            // object; normalising it still gives the caller a usable preset.
            if (name.is_string()) preset = app.presets.get_cached(name.text());
            return roster::preset_normalized_copy(preset ? *preset : DynValue(DynObject{}));
          },
      .account_record = [] { return DynValue(); },
      .collect_now = [&app](const DynValue& run_settings,
                            const std::function<void(const DynValue&)>& record)
          -> std::variant<bool, std::string> {
        activities::ItRunner& runner = *app.it_runner;
        const auto kept = runner.hooks.completion;
        runner.hooks.completion = record;
        const ScopeExit restore([&] { runner.hooks.completion = kept; });
        try {
          return activities::it_end_and_bank(runner, *app.it_game, run_settings, false);
        } catch (const Error& error) {
          return error.message();
        }
      },
      .rentals_used =
          [&app] {
            return app.bot.context.rental_tally.borrows_today(app.bot.context.rental_tally_path());
          },
      .spawn_thread =
          [&app](std::string name, std::function<void()> body) {
            app.threads.start(std::move(name), std::move(body));
          },
  };
  context.run_hooks = it_banked_hooks(app);
  context.collect_now = it_collect_now_plug(app);
  context.hand_collect_count = it_hand_collect_plug(app);
  return context;
}

// The callback keeps `routes` by reference and runs at later sign-ins, so the route table must
// live as long as the sign-in service.
void it_auto_resume_plug(Application& app, const web::RouteTable& routes) {
  app.sign_in.resume_at_start = [&app, &routes] {
    const bool pending = pending_bank_store(app).load().has_value();
    // Auto-resume counts as on when the setting is absent. The marker is read only if it is on.
    const bool resume = py_dict_get(*app.settings.snapshot(), "it_auto_resume", true).truthy() &&
                        resume_marked(app);
    if (!pending && !resume) return;
    // A thread keeps the sign-in from waiting on the game calls and the pauses between tries. Both
    // decisions are copied in, as the callback has returned by the time they are used.
    app.threads.start("it-resume", [&app, &routes, pending, resume] {
      // The two steps follow one another on the same thread, so the settle step has released
      // run_lock before the resume asks the route for a new run.
      if (pending) it_pending_bank_settle_at_start(app, it_banked_hooks(app));
      if (resume) it_resume_on_start(app, routes);
    });
  };
}

}  // namespace velmor::app
