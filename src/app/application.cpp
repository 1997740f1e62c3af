/*
 * Builds the program's services and ties them together with callbacks, then runs their start and
 * their end. The constructor first makes the members, each from those declared before it, and then
 * calls the make and connect steps, whose order matters because later ones use what earlier ones
 * made. Most of the wiring is lambdas that hold `this` and read the services when they are called,
 * so the application must outlive whatever can still call them. At the end request_stop() tells
 * the work to finish and join() waits for it; the destructor does both before a member goes.
 */
#include "app/application.h"

#include "activities/schedule/scheduler.h"
#include "app/dailies_services.h"
#include "app/game_setup.h"
#include "app/it_services.h"
#include "app/startup/sign_in_start.h"
#include "control/dailies/dailies_between.h"
#include "control/run/borrow_answers.h"
#include "control/run/run_steering.h"
#include "control/schedule/schedule_ports.h"
#include "control/session/report_context.h"
#include "core/log/log.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "core/version.h"
#include "data/files/file_names.h"
#include "engines/hooks/career_adapters.h"
#include "engines/skill_buyer/learned_skill_buyer.h"
#include "platform/system.h"
#include "services/notifications/schedule_alert.h"
#include "services/notifications/stored_webhooks.h"
#include "services/qorv/qorv_game_version.h"
#include "services/site_keys/stored_site_keys.h"

namespace velmor::app {
namespace {

constexpr Logger kScheduleLog("schedule");
constexpr Logger kDailiesLog("dailies");
constexpr Logger kSocialLog("social");

// The constructor passes this call's result to the preset store, so the seeding has finished
// before the store opens the folder.
Path seeded_presets_folder(const Path& base) {
  const Path folder = data::data_folder(base) / data::file::kPresetsFolder;
  roster::preset_folder_seed(data::data_folder(base) / data::file::kShippedPresetsFolder, folder);
  return folder;
}

// A flush that runs out of time leaves the sender running past the application, so it keeps a
// clock of its own when the clock is the machine's.
std::shared_ptr<Clock> webhook_clock(Clock& clock) {
  // A system clock is copied into an object that the returned pointer owns, so it lives for as
  // long as the sender holds it.
  if (const auto* machine = dynamic_cast<const SystemClock*>(&clock)) {
    return std::make_shared<SystemClock>(*machine);
  }
  // This pointer has an address but no owner: it never deletes the clock and does not keep it
  // alive either. The caller's clock must therefore outlive every user of the result.
  return {std::shared_ptr<Clock>(), &clock};
}

// The runtime is shared because the application, the engine hooks and the callback made in
// learned_engines_of() are all handed it. The folder of the engine data is chosen from the
// environment variables at this moment, so a later change to them does not move it.
std::shared_ptr<engines::EngineRuntime> engine_runtime_make(Clock& clock,
                                                            std::string_view engine_data,
                                                            BuiltinModelBlobs model_blobs) {
  return std::make_shared<engines::EngineRuntime>(engines::EngineRuntime::Parts{
      .clock = clock,
      .engine_data = engines::engine_data_item_read(engine_data),
      .engine_data_root = engines::engine_data_root_pick(platform::env_lookup),
      .models = {.model = model_blobs.model, .package = model_blobs.package}});
}

// The description callback holds its own share of the runtime and asks it at each call, so it
// reports the decision source of that moment, not the one at construction.
career::LearnedEngines learned_engines_of(const engines::EngineHooksPair& hooks,
                                          const std::shared_ptr<engines::EngineRuntime>& runtime) {
  return {.grand_live = engines::career_learned_player(hooks.grand_live),
          .grand_masters = engines::career_engine_hooks(hooks.grand_masters),
          .description = [runtime] { return runtime->decision_source(); },
          .skill_buyer = engines::run_skill_buyer_maker(hooks)};
}

}  // namespace

// Members are initialised in the order of the header's declarations, whatever the order of this
// list, so each may use only what is declared above it. For example, `settings` and `service`
// stand before `qorv` reads its key and site, and `engine_runtime` before `engine_hooks`, which
// `bot` needs in turn. When a member is moved in the header, check what its initialiser reads.
Application::Application(StartupPaths startup_paths, LoadedSettings loaded_settings,
                         game::ServiceConfig service_config, Clock& application_clock,
                         std::string_view engine_data, BuiltinModelBlobs model_blobs)
    : paths(std::move(startup_paths)),
      service(std::move(service_config)),
      launch_seed(launch_seed_draw()),
      clock(application_clock),
      settings(std::move(loaded_settings)),
      qorv({.site = service.qorv_site,
            .key = py_str_or_empty(services::site_key_open(settings.get(services::kQorvKeySetting),
                                                           services::site_key_sealer()))},
           services::qorv_http_transport(), clock),
      game_data(paths.base_folder, clock),
      presets(seeded_presets_folder(paths.base_folder)),
      skill_data(game_data.holder()),
      game(game_setup(paths, service, *settings.snapshot(), game_data, launch_seed), clock),
      accounts({.game = game,
                .settings = settings,
                .game_data = game_data.holder(),
                .master_mdb_path = [this] { return game_data.master_mdb_path(); },
                .on_unknown_card = [this] { game_data.watch().nudge(); }}),
      run_state(career::SessionStatsStore(paths.runtime_folder, clock.now())),
      engine_runtime(engine_runtime_make(clock, engine_data, model_blobs)),
      engine_hooks(engines::engine_hooks_start(engine_runtime, platform::env_lookup,
                                               paths.base_folder, paths.runtime_folder)),
      work(run_state),
      bot({.accounts = accounts,
           .game_data = game_data,
           .presets = presets,
           .skill_data = skill_data,
           .run_state = run_state,
           .runtime_folder = paths.runtime_folder,
           .seed = launch_seed,
           .engines = learned_engines_of(engine_hooks, engine_runtime)},
          work, paths.profile_name),
      sign_in{accounts, work, run_state, wall_clock, stopping},
      schedule_store{paths.runtime_folder / "schedule", clock, {}},
      schedule_host(schedule_store, schedule::system_local_zone()) {
  // The order counts. dailies_make() hands over `bot.notifier`, which notifier_make() sets, and
  // dereferences `social`, which social_make() sets; schedule_connect() dereferences `dailies`.
  // Moving one of these up would use a null pointer.
  notifier_make();
  social_make();
  dailies_make();
  it_service_build(*this);
  connect_services();
  schedule_connect();
}

void Application::schedule_connect() {
  // Each line goes in as an argument to "{}" and not as the format itself, so braces inside a
  // schedule message are printed as they are.
  schedule_host.log = {.info = [](std::string_view line) { kScheduleLog.info("{}", line); },
                       .warning = [](std::string_view line) { kScheduleLog.warn("{}", line); },
                       .error = [](std::string_view line) { kScheduleLog.error("{}", line); }};
  // The gates are passed as the shared pointer and can be filled after this call; the ports then
  // see them through the same object.
  control::schedule_ports_plug(schedule_host, {.bot = bot,
                                               .dailies = *dailies,
                                               .presets = presets,
                                               .clock = clock,
                                               .stopping = stopping,
                                               .seed = launch_seed,
                                               .gates = schedule_gates});
  // The notifier is looked up at each alert, and the result of the sending goes back to the
  // schedule.
  schedule_host.alerts.notify = [this](std::string_view title, std::string_view detail, int level) {
    return services::schedule_alert_send(*bot.notifier, title, detail, level);
  };
  // The ports above let the schedule act on the bot; these three callbacks are the way back.
  // Through them the bot asks whether the schedule's window is over, reports that the user stopped
  // a run, and fetches the next step.
  bot.context.hooks.schedule_window_over = [this] {
    return schedule::schedule_window_over(schedule_host);
  };
  bot.observers.user_stop = [this] { control::schedule_user_stop_note(schedule_host, clock); };
  bot.schedule_next_step = [this] { return control::schedule_next_step(schedule_host); };
}

// This thread is kept outside `threads`, so join() has to wait for it separately. It is given
// `stopping`, the signal that request_stop() raises.
void Application::scheduler_begin() {
  scheduler_thread_ = schedule::scheduler_start(schedule_host, stopping);
}

services::AnonymiseOptions Application::known_identities() const {
  services::AnonymiseOptions identities{.home_dir = platform::home_folder().string()};
  for (const auto& account : accounts.store.accounts_list_read()) {
    // An id of 0 means that the account has none stored; without this test the text "0" would join
    // the list of identities to hide.
    if (const i64 viewer_id = accounts::viewer_id_get(account); viewer_id != 0) {
      identities.viewer_ids.push_back(std::to_string(viewer_id));
    }
  }
  // The login is left out when empty, so the list holds no empty text.
  if (auto login = game.steam.store.account().username; !login.empty()) {
    identities.steam_logins.push_back(std::move(login));
  }
  return identities;
}

void Application::notifier_make() {
  webhook_sender = services::webhook_sender_new(
      services::webhook_program_services(
          webhook_clock(clock),
          services::webhook_post_service(std::make_shared<const HttpPoster>())),
      services::ChatHosts(service.chat_hosts));
  // The identities come from a callback, not from a list made here, so each call reads the
  // accounts as they are saved at that time, including those added since the start.
  auto host = std::make_shared<control::ReportContext>(
      bot, control::ReportContextSources{.sealer = services::webhook_url_sealer(),
                                         .identities = [this] { return known_identities(); }});
  bot.notifier = std::make_shared<services::Notifier>(webhook_sender, std::move(host));
  // Running before the first message; it ends only with the flush at the very end.
  services::webhook_sender_spawn(*webhook_sender);
  bot.observers.bot_started = [this] {
    bot.notifier->notify("bot_started", DynObject{{"message", "The career loop started."}});
  };
}

void Application::social_make() {
  const control::SocialVisitsDeps deps{
      .states = accounts.states,
      .accounts = accounts.store,
      .settings = settings,
      .clock = clock,
      .unpaced = [this] { return game.pacer.delays_off(game::PacingArea::Social); }};
  // The catalog is loaded once, here; later readers get it from `social`.
  social = std::make_unique<control::SocialVisits>(
      deps, activities::game_catalog_load(paths.base_folder));
  // The step keeps working with `*social`, so it is made after it, and it is declared after it in
  // the header so that it goes first.
  club_team_step = std::make_unique<control::ClubTeamStep>(game.client, *social);
  bot.context.hooks.club_team_step = [this](std::string_view label) {
    club_team_step->club_team_step_between_careers(
        label, [this] { return bot.careers.context.slot.stop_raised(); },
        [this] { return work.account_action_busy(); },
        [](std::string_view line, std::string_view level) {
          // Level texts other than these three, such as "info" or one not known here, are logged
          // as Info.
          const LogLevel as = level == "error"     ? LogLevel::Error
                              : level == "warning" ? LogLevel::Warning
                              : level == "debug"   ? LogLevel::Debug
                                                   : LogLevel::Info;
          kSocialLog.log(as, line);
        });
  };
}

void Application::dailies_make() {
  // dailies_runner_services() reads `bot.notifier` during this call, so the notifier must already
  // be set.
  dailies = std::make_unique<control::DailiesControl>(work, dailies_runner_services(*this));
  visit_chores = std::make_unique<control::DailiesVisitChores>(*dailies, *social);
  // A plain pointer is handed over; the ownership stays with `visit_chores`.
  account_jobs.chores = visit_chores.get();
  // The races' day files live in the profile's data folder.
  dailies->env().base_folder = paths.base_folder;
  // This is the career loop's way into dailies_between(): the stop is that of the career slot, and
  // the lines go to the dailies log. Other callers of dailies_between() bring their own stop and
  // log.
  bot.context.hooks.dailies_between_careers = [this](std::string_view label) {
    dailies_between(
        label, [this] { return bot.careers.context.slot.stop_raised(); },
        [](std::string_view line, std::string_view level) {
          kDailiesLog.log(level == "warning" ? LogLevel::Warning : LogLevel::Info, line);
        });
  };
}

void Application::dailies_between(std::string_view label, std::function<bool()> stop_requested,
                                  std::function<void(std::string_view, std::string_view)> log) {
  const control::BetweenCareersHost host{
      .stop_requested = std::move(stop_requested),
      .busy = [this] { return work.account_action_busy(); },
      .no_hold = [this] { return game.pacer.delays_off(game::PacingArea::Career); },
      .dailies_start =
          [gates = schedule_gates](const DynValue& body) {
            // The gate is looked up in the shared record when the dailies are started, not when
            // this lambda is made, so a start that was plugged in after the constructor is found.
            return control::start_gate_call(gates->between_careers_dailies_start,
                                            "the between-careers dailies start", body);
          },
      .log = std::move(log)};
  // `host` is a local, and its callbacks hold `this`; the call runs on the caller's thread and
  // uses both until it returns.
  control::dailies_between_careers(*dailies, host, label);
}

void Application::connect_services() {
  // The hook gets the address of a member, so the application must stay where it was built.
  bot.context.hooks.looping = &looping;
  // The pacer asks this function whether a wait should be cut short. The first rule that fits
  // gives the answer, so the order of the tests decides which stop counts for which area.
  game.pacer.interrupt_source_set([this](game::PacingArea area) {
    // The program's own stop comes first, so it cuts a wait in any area.
    if (stopping.raised()) return game::PaceInterrupt::Stop;
    // Independent Training paces as Other; its stop cuts those waits.
    if (area == game::PacingArea::Other && it && it->runner().handle.stop_requested()) {
      return game::PaceInterrupt::Stop;
    }
    // Dailies waits are fully answered here, with None as well as Stop, and never reach the career
    // rules below. So a stop asked of the career alone does not cut a wait of the dailies.
    if (area == game::PacingArea::Dailies) {
      return dailies->dailies_stop_asked() ? game::PaceInterrupt::Stop : game::PaceInterrupt::None;
    }
    // Independent Training paces its start and refills here; its stop cuts those waits.
    if (area == game::PacingArea::Other && it_runner && it_runner->flags->runner_active &&
        it_runner->handle.stop_requested()) {
      return game::PaceInterrupt::Stop;
    }
    return control::pace_interrupt_of(bot, area);
  });
  // The time shown is that of `clock`, turned into local time, so against the practice game it
  // follows the faster clock.
  accounts.dashboard_notice = [this](std::string_view text) {
    work.account_action_log(text, "info", format_time(local_time_of(clock.now()), "%H:%M:%S"));
  };
  // The trace asks for the turn through a callback, so each question gets the run's current value.
  game.trace.turn_source_set([this] { return run_state.get("turn"); });
  // The Grand Masters engine keeps its own record of the career's game calls.
  if (const auto hooks = engine_hooks.grand_masters) {
    game.trace.observer_set(game::ApiObserver{
        .on_call = [hooks](std::string_view kind, std::string_view endpoint,
                           const DynValue& data) { hooks->record_exchange(kind, endpoint, data); },
        .wanted = [hooks] { return hooks->recorder_active(); }});
  }
  // The sign-in knows nothing of the bot itself; it stops the career and resets the run's session
  // through these callbacks.
  sign_in.stop_work = [this] { bot.careers.request_stop(); };
  account_jobs.on_switched_away = [this] { control::borrow_gate_clear(bot); };
  sign_in.on_session_reset = [this](bool new_account) {
    control::run_session_reset(bot, new_account);
  };
}

// The threads work on the members, and the members are destroyed after this body has run, so all
// work must have ended here. A failure that join() reports is dropped, since a destructor has no
// one to return it to.
Application::~Application() {
  request_stop();
  join();
}

void Application::start() {
  game_data.watch().start();
  boot_sign_in_start(*this);
  // The site's game version matters only while its key may be used.
  if (const auto key = qorv.key_state(); key.held && !key.refused) {
    // The thread belongs to `threads`, so join() waits for it, and it is given `stopping` to learn
    // of the end.
    threads.start("qorv-game-version",
                  [this] { services::qorv_version_watch(qorv, game.version, clock, stopping); });
  }
}

// The career and Independent Training are told through their own stop calls; the signal reaches
// the rest, such as the scheduler and the version watch. The pacer's interrupt function reads the
// signal too, so paced waits are cut and the work can notice its stop early.
void Application::request_stop() {
  control::run_stop_for_exit(bot);
  if (it) it->it_stop_request();
  stopping.raise();
}

bool Application::join() {
  // A Run that was being answered when the stop came has taken it back.
  bot.careers.request_stop();
  // Each result is stored before they are combined, because && would skip the waits after the
  // first failure. If the career's thread failed, Independent Training, the scheduler and
  // `threads` are still joined, and only then is false returned. A runner or scheduler that was
  // never made counts as ended well.
  const bool run_ended_well = bot.careers.join();
  const bool it_ended_well = !it || it->it_runner_join();
  const bool scheduler_ended_well = !scheduler_thread_ || scheduler_thread_->join();
  return threads.join_all() && run_ended_well && it_ended_well && scheduler_ended_well;
}

void Application::webhooks_flush() { services::webhook_sender_shutdown(*bot.notifier); }

void Application::safe_exit() {
  // A career between two requests parks within a turn's step; one that does not is left to the
  // shutdown's own stop.
  constexpr double kCareerParkSeconds = 4.5;
  constexpr double kParkPollSeconds = 0.02;
  if (run_state.running()) {
    control::run_stop_for_exit(bot);
    // The deadline uses the machine's time, because `clock` may run faster and would use up the
    // 4.5 seconds too soon. With 0.02 seconds between looks, the loop looks at most about 225
    // times.
    const double deadline = wall_clock.now() + kCareerParkSeconds;
    while (bot.careers.loop_active() && wall_clock.now() < deadline) {
      wall_clock.sleep(kParkPollSeconds);
    }
    log_print("[+] Safe exit complete. You may now type 'Y' and press Enter.");
  }
  // The flush comes after the wait for the career, so messages that the career queued while it
  // parked are sent too. It and the saving also happen when no career was running.
  webhooks_flush();
  settings.save();
}

// An alive Independent Training runner counts as well as a career; `it` is tested first because it
// may be null.
bool Application::busy() const { return bot.run_active() || (it && it->it_runner_alive()); }

}  // namespace velmor::app
