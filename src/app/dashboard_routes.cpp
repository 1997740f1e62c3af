#include "app/dashboard_routes.h"

#include "app/application.h"
#include "core/value/value.h"
#include "core/version.h"
#include "data/files/data_files.h"
#include "platform/system.h"
#include "web/accounts/accounts_routes.h"
#include "web/career/career_routes.h"
#include "web/events/event_routes.h"
#include "web/game_data/game_data_routes.h"
#include "web/game_data/master_data_routes.h"
#include "web/history/history_routes.h"
#include "web/operations/operations_routes.h"
#include "web/pacing/pacing_routes.h"
#include "web/pages/page_settings_routes.h"
#include "web/pages/page_state_routes.h"
#include "web/parents/parent_routes.h"
#include "web/presets/auto_preset_routes.h"
#include "web/presets/preset_routes.h"
#include "web/races/race_routes.h"
#include "web/resources/resources_routes.h"
#include "web/settings/app_settings_routes.h"
#include "web/settings/game_client_routes.h"
#include "web/settings/master_source_routes.h"
#include "web/settings/play_settings_routes.h"
#include "web/settings/profile_mode_routes.h"
#include "web/signin/sign_in_routes.h"
#include "web/skills/skill_routes.h"
#include "web/training/training_routes.h"
#include "web/veterans/veteran_routes.h"

namespace velmor::app {
namespace {

// Where the dashboard's missing card pictures come from, ending with "/"; empty for nowhere.
std::string image_site_of(const Path& base_folder) {
  std::string site =
      data::json_file_read_or_empty(base_folder / "service.json")["image_base_url"].text();
  if (!site.empty() && !site.ends_with('/')) site += '/';
  return site;
}

// The signed-in session's resource version, else the one that the program declares.
std::string current_res_ver(Application& app) {
  {
    const auto client = app.accounts.game.client.lock();
    if (client && !client->res_ver.empty()) return client->res_ver;
  }
  const DynValue declared = app.game.version.game_version_view()["res_ver"];
  return declared.truthy() ? py_str(declared) : std::string();
}

// The trainer ids of the saved game accounts and the login of the saved Steam account.
web::KnownIdentities known_identities_collect(const Application& app) {
  web::KnownIdentities identities;
  for (const auto& account : app.accounts.store.accounts_list_read()) {
    if (const i64 viewer_id = accounts::viewer_id_get(account); viewer_id != 0) {
      identities.viewer_ids.push_back(std::to_string(viewer_id));
    }
  }
  if (auto login = app.game.steam.store.account().username; !login.empty()) {
    identities.steam_logins.push_back(std::move(login));
  }
  return identities;
}

}  // namespace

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
                    return DynValue(DynObject{
                        {"error", app.run_state.get("error")},
                        {"observability_error", app.run_state.get("observability_error")}});
                  },
              .settings = [&app] { return *app.settings.snapshot(); },
              .known_identities = [&app] { return known_identities_collect(app); },
              .wall_clock = &app.wall_clock});
  web::add_app_settings_routes(table, {app.settings, facts.dashboard_port});
  web::add_play_settings_routes(table,
                                {app.settings, [&app] { return app.game_data.master_mdb_path(); }});
  web::add_game_client_routes(table, {app.settings, app.game.version, app.game.pacer, app.clock});
  web::add_sign_in_routes(table, {app.sign_in, app.paths.profile_name});
  web::add_resources_routes(table, {app.accounts, app.work});
  web::add_accounts_routes(
      table, {app.account_jobs, [&app] { return app.bot.recorder.history().career_runs_read(); }});
  web::add_career_routes(table, app.bot);
  web::add_runner_routes(table, app.bot);
  web::add_history_routes(table, {app.bot.recorder.history(), app.run_state,
                                  career::RunFiles(app.paths.runtime_folder), app.clock});
  web::add_parent_routes(table, app.bot);
  web::add_veteran_routes(table, app.bot);
  web::add_master_source_routes(table, {app.game_data});
  web::add_master_data_routes(table,
                              {app.game_data, app.clock, [&app] { return current_res_ver(app); }});
  web::add_preset_routes(table, {app.presets, app.game_data.holder()});
  web::add_auto_preset_routes(table, {app.presets, app.game_data.holder(), app.accounts.dashboard,
                                      app.bot.context.hooks.auto_parent_pick});
  web::add_skill_routes(
      table, {app.game_data, app.skill_data, app.presets, app.accounts.dashboard, app.settings});
  web::add_pacing_routes(table, app.settings, app.game.pacer);
  web::add_page_settings_routes(table, app.settings);
  web::add_page_state_routes(table, app.bot);
  web::add_profile_mode_routes(table, {app.paths.runtime_folder});
  web::add_training_routes(table, app.game_data);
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
  web::add_race_routes(table,
                       {.base_folder = app.paths.base_folder,
                        .game_data = app.game_data.holder(),
                        .presets = app.presets,
                        .settings = app.settings,
                        .dashboard = app.accounts.dashboard,
                        .account_states = app.accounts.states,
                        .active_slug = [&app] { return app.accounts.store.active_slug_read(); }});
  web::add_event_routes(table, {app.presets, app.game_data.holder(), app.paths.base_folder,
                                app.paths.runtime_folder});
}

}  // namespace velmor::app
