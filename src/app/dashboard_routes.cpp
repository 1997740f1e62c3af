/*
 * Registers the dashboard's routes and hands each group what it needs of the application. Most of
 * that is given as references or callbacks, so a request sees the state at its own time; the plain
 * values among it, such as folders and the version, are fixed at registration. The helpers build
 * the larger contexts, for decks, dailies, updates and the looping preview, and turn the
 * application's types into those that the routes expect. Routes read services such as the dailies
 * and the social visits through pointers, so the application must be fully built first and outlive
 * the table.
 */
#include "app/dashboard_routes.h"

#include <cmath>

#include "accounts/signin/active_account.h"
#include "app/application.h"
#include "app/it_services.h"
#include "career/start/start_rules.h"
#include "control/accounts/account_requests.h"
#include "core/log/log.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "core/version.h"
#include "data/files/data_files.h"
#include "data/files/file_names.h"
#include "data/lookup/game_data_lookup.h"
#include "engines/sources/install_paths.h"
#include "game/api/endpoints.h"
#include "game/client/live_api.h"
#include "platform/system.h"
#include "roster/decks/friend_supports.h"
#include "services/notifications/stored_webhooks.h"
#include "services/update/update_rollback.h"
#include "web/accounts/accounts_routes.h"
#include "web/career/career_routes.h"
#include "web/dailies/dailies_routes.h"
#include "web/deck/deck_routes.h"
#include "web/events/event_routes.h"
#include "web/game_data/game_data_routes.h"
#include "web/game_data/master_data_routes.h"
#include "web/history/history_routes.h"
#include "web/looping/loop_plan_routes.h"
#include "web/looping/looping_routes.h"
#include "web/models/models_routes.h"
#include "web/operations/operations_routes.h"
#include "web/pacing/pacing_routes.h"
#include "web/pages/page_settings_routes.h"
#include "web/pages/page_state_routes.h"
#include "web/parents/parent_routes.h"
#include "web/presets/auto_preset_routes.h"
#include "web/presets/preset_routes.h"
#include "web/qorv/qorv_routes.h"
#include "web/races/race_routes.h"
#include "web/resources/resources_routes.h"
#include "web/rotation/rotation_routes.h"
#include "web/schedule/schedule_routes.h"
#include "web/settings/app_settings_routes.h"
#include "web/settings/game_client_routes.h"
#include "web/settings/master_source_routes.h"
#include "web/settings/play_settings_routes.h"
#include "web/settings/profile_mode_routes.h"
#include "web/signin/sign_in_routes.h"
#include "web/skills/skill_routes.h"
#include "web/social/social_routes.h"
#include "web/training/training_routes.h"
#include "web/update/restart_routes.h"
#include "web/update/update_routes.h"
#include "web/update/version_routes.h"
#include "web/veterans/veteran_routes.h"
#include "web/webhooks/webhook_routes.h"

namespace velmor::app {
namespace {

// Where the dashboard's missing card pictures come from, ending with "/"; empty for nowhere.
std::string image_site_of(const Path& base_folder) {
  std::string site =
      data::json_file_read_or_empty(base_folder / "service.json")["image_base_url"].text();
  // The test for empty comes first, so that "nowhere" stays empty and does not become "/", which
  // would look like a real address. A site that ends with "img" becomes "img/", and one that ends
  // with "img/" stays as it is.
  if (!site.empty() && !site.ends_with('/')) site += '/';
  return site;
}

// The signed-in session's resource version, else the one that the program declares.
std::string current_res_ver(Application& app) {
  {
    // The inner block gives up what lock() returned before the declared version is read. A session
    // that has no resource version yet falls through to the declared one, just like no session.
    const auto client = app.accounts.game.client.lock();
    if (client && !client->res_ver.empty()) return client->res_ver;
  }
  const DynValue declared = app.game.version.game_version_view()["res_ver"];
  // A missing or empty value gives an empty text and not the printed form of a null.
  return declared.truthy() ? py_str(declared) : std::string();
}

// What the lender search needs of the program: its clocks, a stop that cuts its waits short, and
// the log.
std::shared_ptr<const services::ClientEnvironment> lender_search_environment(Application& app) {
  // The monotonic time handed out is counted from this moment and begins at 86400.0, so ten
  // seconds later it reads 86410.0. Callers can use it for differences but not compare it with
  // `app.clock`.
  const double started = app.clock.monotonic();
  return std::make_shared<services::ClientEnvironment>(services::ClientEnvironment{
      .monotonic_now = [&app, started] { return app.clock.monotonic() - started + 86400.0; },
      .wall_clock_now = [&app] { return app.wall_clock.now(); },
      .sleep =
          [&app](double seconds) {
            // Zero, negative, infinite and NaN waits return at once. Other waits end early when
            // `stopping` is raised, so a search cannot hold up the program's end for the length of
            // a wait.
            if (seconds > 0 && std::isfinite(seconds)) app.clock.wait(app.stopping, seconds);
          },
      .log =
          [](std::string_view level, std::string_view text) {
            constexpr Logger kLog("plovana");
            // The level texts are compared in capitals. One that is not listed, "WARNING"
            // included, is logged as a warning, so an unknown level is not lost among the lesser
            // lines.
            const LogLevel at = level == "INFO"    ? LogLevel::Info
                                : level == "DEBUG" ? LogLevel::Debug
                                : level == "ERROR" ? LogLevel::Error
                                                   : LogLevel::Warning;
            kLog.log(at, text);
          }});
}

// The game as the lender resolution asks it: follows, and the pool of lenders offered now.
bool with_lender_game(Application& app,
                      const std::function<void(const services::LenderGame&)>& work) {
  game::GameClient& client = app.accounts.game.client;
  // `held` stays in scope until the function returns, so it spans all of `work`. False means that
  // `work` was not called, either for lack of a session or because it is not signed in.
  const auto held = client.lock();
  if (!held || !client.session_is_signed_in()) return false;
  game::LiveAccountApi api(client);
  // Both callbacks refer to the local `api`, so `work` may use them only until it returns and must
  // not store them.
  work({.friend_follow =
            [&api](i64 viewer_id) {
              // The answer is the account's own follow count after the follow; one that is missing
              // or not a number counts as 0.
              return py_int_or_zero(api.follow_user(viewer_id)["data"]["own_follow_num"]);
            },
        .friend_support_list =
            [&api] {
              const DynValue data = api.friend_support_list()["data"];
              const DynValue& offered = data["friend_support_card_data"]["summary_user_info_array"];
              // The lenders can stand in two places of the answer. The nested list is taken when
              // it has entries; a missing or empty one falls back to the list at the top of the
              // data.
              return roster::friend_support_entries(
                  offered.truthy() ? offered : data["summary_user_info_array"]);
            }});
  return true;
}

// The generation is the address of the current game data, passed as a plain void pointer: it
// serves to notice that other data is in use, not to read through it. The signed-in callback
// returns false without running its work when there is no session to use.
web::DeckRouteSources deck_route_sources(Application& app) {
  return {.base_folder = app.paths.base_folder,
          .game_data_generation =
              [&app] { return static_cast<const void*>(app.game_data.holder().current().get()); },
          .lender_folder = app.paths.runtime_folder,
          .settings = app.settings,
          .cached_account_data = [&app] { return app.accounts.dashboard.home_data_snapshot(); },
          .career_records =
              [&app](size_t limit) { return app.bot.recorder.history().career_runs_read(limit); },
          .runner_running = [&app] { return app.run_state.running(); },
          .run_status_object = [&app] { return DynValue(app.run_state.lock()->status); },
          .run_status_set_forecast =
              [&app](const DynValue& forecast) { app.run_state.set("forecast", forecast); },
          .lender_client_make =
              [&app, environment = lender_search_environment(app)](std::string key) {
                // The environment was made once, when this callback was built, and is shared by
                // every client made here. They therefore count time from the same start and stop
                // at the same signal, while each gets its own key.
                return services::lender_client_make(
                    std::move(key), app.service.plovana_site,
                    data::data_folder(app.paths.base_folder) / data::file::kCacheFolder /
                        data::file::kLenderSearchFolder,
                    services::service_get_json_transport(), environment);
              },
          .work_conflict = [&app](std::string_view action) -> std::optional<std::string> {
            // No value means that the action may go on; otherwise the text tells the user why it
            // is refused. Independent Training and collects are counted as work here as well.
            if (!app.work.work_busy_check({.count_it_and_collects = true})) return std::nullopt;
            return app.work.work_refusal_text(action);
          },
          .client_ready = [&app] { return app.accounts.game.client.session_present_or_busy(); },
          .with_signed_in_client =
              [&app](const std::function<void(const services::LenderGame&)>& work) {
                return with_lender_game(app, work);
              },
          .cached_selection = [&app] { return app.accounts.dashboard.selection_snapshot(); },
          .selection_save =
              [&app](const DynValue& selection) {
                // Anything but an object is replaced by an empty one, so readers of the selection
                // can rely on its shape. The dashboard's copy serves the running program, and the
                // saved setting keeps the choice for the next start.
                const DynValue kept = selection.is_object() ? selection : DynValue(DynObject{});
                app.accounts.dashboard.selection_store(kept);
                app.settings.set("selection", kept);
                app.settings.save();
              }};
}

// What the looping preview reads of the program, each as a copy.
web::LoopingPreviewSources looping_preview_sources(Application& app) {
  return {.roster_record = [&app] { return app.accounts.dashboard.home_data_snapshot(); },
          .selection = [&app] { return app.accounts.dashboard.selection_snapshot(); },
          .card_name =
              [&app](i64 card_id) {
                // The lookup is built for each call on the data current at that time, so names
                // follow a reload. A card without a name gives a null value and not an error.
                const data::GameDataLookup lookup(app.bot.context.game_data.current());
                return lookup.card_name(std::to_string(card_id)).value_or(DynValue());
              },
          .start_rules_check = [&app](i64 card_id,
                                      const std::vector<i64>& cards) -> std::optional<std::string> {
            // The check gives an optional text, and attempt() wraps that in a second optional for
            // failure. value_or() folds both into one: a broken rule gives its text, while a
            // passed check and a failed attempt both give no value.
            const career::RunCareerRequest request{.card_id = card_id, .support_card_ids = cards};
            // Account data that cannot be read leaves the check to the start itself.
            return attempt([&] { return career::deck_rules_check(app.bot.context, request); })
                .value_or(std::nullopt);
          },
          .relations = [&app]() -> std::shared_ptr<const data::SuccessionRelations> {
            const data::SharedGameData data = app.bot.context.game_data.current();
            // The pointer leads to the relations but shares the ownership of the whole game data.
            // A preview can go on reading them after a reload has replaced the current data.
            return {data, &data->succession};
          }};
}

std::shared_ptr<web::ModelsState> models_state_make(Application& app) {
  // Each call makes a new state, so the operations page and the models page each work with their
  // own.
  auto state = std::make_shared<web::ModelsState>();
  state->data_folder = app.paths.runtime_folder;
  state->runtime = app.engine_runtime;
  // The sources are looked for when asked, with the environment as it is then, so engine data
  // added after the start can be found.
  state->engine_data_locate = [&app] {
    return engines::gl_engine_data_sources(app.engine_runtime, platform::env_lookup,
                                           app.paths.base_folder, app.paths.runtime_folder);
  };
  // Both kinds are looked up in the work registry at each question; a collect or dailies run does
  // not count here.
  state->run_active = [&app] {
    return app.work.is_registered(control::WorkKind::CareerLoop) ||
           app.work.is_registered(control::WorkKind::IndependentTraining);
  };
  return state;
}

}  // namespace

// `career_active` reports here on the Independent Training runner, and is false as long as `it` is
// null. Whether a session is present also says yes while the client is busy, so a call under way
// is not taken for being signed out.
web::DailiesRoutesContext dailies_routes_context(Application& app) {
  return {
      .dailies = *app.dailies,
      .settings = app.settings,
      .work = app.work,
      .session_present = [&app] { return app.accounts.game.client.session_present_or_busy(); },
      .start_block_reason = [&app] { return accounts::signed_in_start_block_reason(app.accounts); },
      .career_active = [&app] { return app.it && app.it->it_runner_alive(); },
      .event_run_queued =
          [&app] {
            const std::string slug = app.accounts.store.active_slug_read();
            if (slug.empty()) return false;
            // A state that cannot be read counts as nothing queued, so the page still gets an
            // answer.
            const std::optional<DynValue> state =
                attempt([&] { return app.accounts.states.account_state_read(slug); });
            // The request counts only as an object; a missing entry or a null left in its place
            // means that no run is waiting.
            return state && (*state)["event_run_request"].is_object();
          }};
}

// The install, with the settings as they stand when it begins.
web::UpdateRoutesContext update_routes_context(Application& app,
                                               services::ProgramRestart* restart) {
  return {
      .flags = app.update.flags,
      .work_running =
          [&app] {
            using enum control::WorkKind;
            // Any of these kinds blocks an install, which would otherwise replace the program
            // under running work. The tests after the loop add work that the registry may not
            // show: an account action, a runner whose thread is still alive, and a career that is
            // only starting.
            for (const auto kind : {CareerLoop, IndependentTraining, Collect, Dailies}) {
              if (app.work.is_registered(kind)) return true;
            }
            // An account action that runs, or one that waits for its sign-in to finish.
            if (app.work.account_action_busy()) return true;
            if (app.it && app.it->it_runner_alive()) return true;
            return app.work.career_is_starting() || app.bot.run_active();
          },
      .install_run =
          [&app, restart](services::RestartMode mode) {
            static constexpr Logger kUpdateLog("velmor.update");
            // The stamp comes from the machine's time, since `clock` may run faster. Its fields
            // have fixed widths and go from year down to second, so sorting stamps as text sorts
            // them by time.
            const services::InstallRunFacts facts{
                .context = app.update.program,
                .release_key = app.update.trust.release_key,
                .settings = *app.settings.snapshot(),
                .program_folder = app.paths.base_folder,
                .backups = app.paths.runtime_root / "backups",
                .stamp = format_time(local_time_of(app.wall_clock.now()), "%Y%m%d_%H%M%S")};
            return services::update_install_run(
                facts, mode,
                {.source_make = [&app] { return app.update.install_source_make(); },
                 .install = {.exe_check =
                                 [&app](const Path& program) {
                                   return app.update.signature_check(program);
                                 },
                             .progress = [](std::string_view text) { kUpdateLog.info("{}", text); },
                             .error_log =
                                 [](std::string_view text) { kUpdateLog.error("{}", text); }},
                 .restart = [restart]() -> std::variant<DynValue, std::string> {
                   // `restart` may be null, and then a text goes back in place of a result. The
                   // variant's two types are how the receiver tells a refusal from an answer of
                   // the restart.
                   if (!restart) return std::string("Velmor is shutting down");
                   return restart->restart(false);
                 },
                 .log_line = [](std::string_view text) { kUpdateLog.info("{}", text); }});
          },
      .rollback_run =
          [&app, restart] {
            static constexpr Logger kSystemLog("velmor.system");
            // The rollback takes the same signature check and the same restart rule as the
            // install, but writes to the system log. The settings are again those of the moment
            // when it is asked for, not of the registration.
            return services::update_rollback_run(
                app.update.program, *app.settings.snapshot(),
                {.signature_check =
                     [&app](const Path& program) { return app.update.signature_check(program); },
                 .restart = [restart]() -> std::variant<DynValue, std::string> {
                   if (!restart) return std::string("Velmor is shutting down");
                   return restart->restart(false);
                 },
                 .info_log = [](std::string_view text) { kSystemLog.info("{}", text); }});
          }};
}

// Must run once the application's constructor is done, because the contexts below dereference
// `dailies` and `social` straight away. The callbacks keep a reference to the application, so the
// table must not be used after it is gone.
void core_routes(web::RouteTable& table, Application& app, const RunFacts& facts) {
  web::add_operations_routes(
      table, {.version = std::string(kProgramVersion),
              .program_folder = app.paths.base_folder,
              .debug_log = facts.debug_log,
              .career_running = [&app] { return app.run_state.running(); },
              .runtime_folder = app.paths.runtime_folder,
              .profile_name = app.paths.profile_name,
              .home_dir = platform::home_folder().string(),
              .run_status =
                  [&app] {
                    // Only the two error fields of the run's state are passed on, so the rest of
                    // the run does not reach the operations routes this way.
                    return DynValue(DynObject{
                        {"error", app.run_state.get("error")},
                        {"observability_error", app.run_state.get("observability_error")}});
                  },
              .settings = [&app] { return *app.settings.snapshot(); },
              .known_identities =
                  [&app] {
                    // The ids and logins are moved out of a fresh list made for this request. The
                    // home folder in that list is left behind, as the routes already have it from
                    // `home_dir`.
                    services::AnonymiseOptions known = app.known_identities();
                    return web::KnownIdentities{std::move(known.viewer_ids),
                                                std::move(known.steam_logins)};
                  },
              .ai_dataset_status =
                  [models = models_state_make(app)] { return web::models_inventory(*models); },
              .wall_clock = &app.wall_clock});
  web::add_app_settings_routes(table, {app.settings, facts.dashboard_port});
  // A new source is made for each check, so nothing of an earlier check carries over. The state is
  // the application's own and is shared with whatever else reads `app.update`.
  web::add_version_routes(
      table,
      {.version = app.update.program.current_version,
       .started_at = app.update.started_at,
       .running_build = app.update.running_build,
       .program = app.update.program,
       .update = app.update.state,
       .source_make = [&app] { return app.update.check_source_make(app.update.feed.repository); },
       .log_line = [](std::string_view line) { log_print(line); },
       .wall_clock = app.wall_clock});
  // Update routes are added even without a restart; they then answer with the text that says why.
  // The restart routes have nothing to work with in that case and are left out.
  web::add_update_routes(table, update_routes_context(app, facts.restart));
  if (facts.restart) web::add_restart_routes(table, *facts.restart);
  web::add_play_settings_routes(table,
                                {app.settings, [&app] { return app.game_data.master_mdb_path(); }});
  web::add_game_client_routes(table, {app.settings, app.game.version, app.game.pacer, app.clock});
  web::add_sign_in_routes(table, {app.sign_in, app.paths.profile_name});
  web::add_resources_routes(table, {app.accounts, app.work});
  web::add_accounts_routes(
      table, {app.account_jobs, [&app] { return app.bot.recorder.history().career_runs_read(); }});
  web::add_career_routes(table, app.bot);
  web::add_dailies_routes(table, dailies_routes_context(app));
  // The context is made once and shared, so all requests to these routes see the same one.
  web::add_independent_training_routes(
      table, std::make_shared<web::ItRoutesContext>(it_routes_context(app)));
  web::add_dailies_event_routes(
      table, {.settings = app.settings,
              .clock = app.clock,
              .master_mdb_path = [&app] { return app.game_data.master_mdb_path(); },
              .cached_item_count = [&app](i64 item_id) -> std::optional<i64> {
                // The count comes from what the session already holds, so no game call is made for
                // it.
                const auto session = app.accounts.game.client.lock();
                if (!session) return std::nullopt;
                const auto held = session->resources.items.find(item_id);
                // No value means "not known", for a missing session as well as for an item that
                // the session does not list. A count of 0 is returned only when the session holds
                // that 0, so the page can tell the two apart.
                if (held == session->resources.items.end()) return std::nullopt;
                return held->second;
              }});
  web::add_dailies_legend_options_route(
      table,
      {.session_present = [&app] { return app.accounts.game.client.session_present_or_busy(); },
       .legend_races_fetch =
           [&app] {
             // The request goes through the dailies' own maker of game access, so it gets a new
             // wrapper and is paced as Dailies, like the calls of a run.
             return app.dailies->services().game()->request(game::endpoint::kDailyLegendRaceList,
                                                            DynObject{});
           },
       .legend_limited_fetch =
           [&app] {
             return app.dailies->services().game()->request(game::endpoint::kLegendRaceList,
                                                            DynObject{});
           },
       .chara_names_read = [&app] { return app.bot.context.game_data.current()->chara_names; },
       .active_slug = [&app] { return app.accounts.store.active_slug_read(); },
       .state_read =
           [&app](const std::string& slug) {
             return app.accounts.states.account_state_read(slug);
           }});
  // The feed and the catalog belong to `social`, so they are the same ones that the visits work
  // with. The other callbacks ask at each request whether a run holds the session.
  web::add_social_routes(
      table,
      {.store = app.accounts.store,
       .states = app.accounts.states,
       .settings = app.settings,
       .clock = app.clock,
       .feed = app.social->feed(),
       .catalog = app.social->catalog(),
       .base_folder = app.paths.base_folder,
       .work_status = [&app] { return app.work.run_status_snapshot(); },
       .run_holds_session = [&app] { return control::program_busy(app.work, app.run_state); },
       .upgrade_when =
           [&app](const std::string& slug) {
             return control::upgrade_when_text(app.accounts.store, app.work, app.run_state, slug);
           },
       .visit_accounts_now = [&app](const DynArray& slugs) -> DynValue {
         try {
           // The first account goes into `slug` and the others into `slugs`: for a, b and c,
           // `slug` is a and `slugs` holds b and c. An empty list gives an empty `slug` and no
           // others.
           control::AccountVisitRequest request{.slug = slugs.empty() ? "" : py_str(slugs.front())};
           for (size_t i = 1; i < slugs.size(); ++i) request.slugs.push_back(slugs[i]);
           return control::account_visit(app.account_jobs, request, false);
         } catch (const Error& error) {
           // An Error from the visit becomes a normal answer with its text as the detail, so the
           // caller can show it; other kinds of exception still pass through.
           return DynObject{{"success", false}, {"detail", error.what()}};
         }
       },
       .master_mdb_path = [&app] { return app.game_data.master_mdb_path(); }});
  web::add_dailies_event_now_routes(
      table, {.store = app.accounts.store,
              .states = app.accounts.states,
              .clock = app.clock,
              .busy_reason = [&app] { return control::busy_reason(app.work, app.run_state); },
              .upgrade_when =
                  [&app](const std::string& slug) {
                    return control::upgrade_when_text(app.accounts.store, app.work, app.run_state,
                                                      slug);
                  },
              .visit_account_now = [&app](const std::string& slug) -> DynValue {
                // Takes one account, and unlike the social routes' callback it does not catch an
                // Error, which goes on to the route that called it.
                return control::account_visit(app.account_jobs, {.slug = slug}, false);
              }});
  web::add_runner_routes(table, app.bot);
  // These routes read the same history that the bot's recorder writes, and look for the run files
  // under the runtime folder, which belongs to the profile.
  web::add_history_routes(table, {app.bot.recorder.history(), app.run_state,
                                  career::RunFiles(app.paths.runtime_folder), app.clock});
  web::add_parent_routes(table, app.bot);
  web::add_veteran_routes(table, app.bot);
  web::add_rotation_routes(table, app.bot);
  web::add_loop_plan_routes(table, {app.settings, app.game_data, app.accounts.dashboard});
  web::add_looping_routes(table, {app.settings, app.clock, looping_preview_sources(app)});
  web::add_master_source_routes(table, {app.game_data});
  // The resource version is asked for at each use, so a sign-in that happens after the
  // registration changes the answer.
  web::add_master_data_routes(table,
                              {app.game_data, app.clock, [&app] { return current_res_ver(app); }});
  web::add_preset_routes(table, {app.presets, app.game_data.holder()});
  web::add_auto_preset_routes(table, {app.presets, app.game_data.holder(), app.accounts.dashboard,
                                      app.bot.context.hooks.auto_parent_pick});
  web::add_skill_routes(
      table, {app.game_data, app.skill_data, app.presets, app.accounts.dashboard, app.settings});
  web::add_pacing_routes(table, app.settings, app.game.pacer);
  // The schedule routes work on the same host that schedule_connect() wired to the bot, so that
  // wiring must stand before a request comes in.
  web::add_schedule_routes(table, {app.schedule_host, app.settings, [&app] {
                                     return app.accounts.dashboard.account_record_snapshot();
                                   }});
  web::add_page_settings_routes(table, app.settings);
  web::add_page_state_routes(table, app.bot);
  web::add_profile_mode_routes(table, {app.paths.runtime_folder});
  web::add_training_routes(table, app.game_data);
  // `image_site` is worked out here once, so a change to service.json counts from the next start.
  // The career records are read anew at each request, up to 1000 of them.
  web::add_game_data_routes(
      table,
      {.base_folder = app.paths.base_folder,
       .runtime_folder = app.paths.runtime_folder,
       .game_data = app.game_data.holder(),
       .settings = app.settings,
       .dashboard = app.accounts.dashboard,
       .account_states = app.accounts.states,
       .career_records = [&app] { return app.bot.recorder.history().career_runs_read(1000); },
       .signed_in = [&app] { return app.accounts.game.client.session_present_or_busy(); },
       .image_site = image_site_of(app.paths.base_folder),
       .bot = &app.bot});
  // The active account is asked for by callback, so after a switch the race pages follow the new
  // account without being registered again.
  web::add_race_routes(table,
                       {.base_folder = app.paths.base_folder,
                        .game_data = app.game_data.holder(),
                        .presets = app.presets,
                        .settings = app.settings,
                        .dashboard = app.accounts.dashboard,
                        .account_states = app.accounts.states,
                        .active_slug = [&app] { return app.accounts.store.active_slug_read(); }});
  web::add_qorv_routes(table, app.qorv);
  // The lender environment is made within this call, so its count of time begins at the
  // registration of the routes.
  web::add_deck_routes(table, deck_route_sources(app));
  // The notifier is the one that the bot and the dailies use, so a test message takes the same way
  // out as a real one. The version, profile name and logo path are fixed here.
  web::add_webhook_routes(
      table, {.settings = app.settings,
              .sealer = services::webhook_url_sealer(),
              .notifier = app.bot.notifier,
              .test_facts = {.version = std::string(kProgramVersion),
                             .profile_name = app.paths.profile_name,
                             .logo_file = app.paths.base_folder / "public" / "webhook-logo.png"}});
  web::add_event_routes(table, {app.presets, app.game_data.holder(), app.paths.base_folder,
                                app.paths.runtime_folder});
}

// Kept apart from core_routes(), so the caller decides whether and when the models page is added.
// It shares the engine runtime with the operations page but not the state around it.
void models_page_routes(web::RouteTable& table, Application& app) {
  web::models_routes(table, models_state_make(app));
}

}  // namespace velmor::app
