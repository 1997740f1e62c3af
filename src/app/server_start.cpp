#include "app/server_start.h"

#include "app/application.h"
#include "app/dashboard_routes.h"
#include "app/desktop_tasks.h"
#include "app/it_services.h"
#include "app/program_restart_host.h"
#include "app/startup/clean_up.h"
#include "app/startup/console_step.h"
#include "app/startup/dashboard_port.h"
#include "app/startup/shipped_rules.h"
#include "core/net/http_client.h"
#include "core/scope_exit.h"
#include "core/settings/setting_values.h"
#include "core/value/value.h"
#include "platform/system.h"
#include "services/notifications/stored_webhooks.h"
#include "services/site_keys/stored_site_keys.h"
#include "web/dashboard_server.h"
#include "web/routing/route_table.h"

namespace velmor::app {
namespace {

constexpr Logger kLog("velmor.system");
constexpr int kDefaultPort = 1717;
constexpr double kFastestClockRate = 1e6;
constexpr int kExitFailure = 1;

int start_failure_report(std::string_view line) {
  log_error_line(line);
  console_pause();
  return kExitFailure;
}

// A game elsewhere keeps real time, and must be played in it.
double clock_rate(const game::ServiceConfig& service) {
  const auto address = url_parse(service.base_url);
  const auto rate = try_parse_float(platform::env_lookup(kClockRateVariable).value_or(""));
  const bool is_local = address && is_loopback_host(address->host);
  return is_local && rate >= 1.0 ? std::min(*rate, kFastestClockRate) : 1.0;
}

u16 configured_port(const SettingsStore& settings) {
  auto port = dashboard_port_parse(platform::env_lookup(kPortVariable));
  if (!port) port = dashboard_port_parse(settings.get("port"));
  return static_cast<u16>(port.value_or(kDefaultPort));
}

int report_taken_port(u16 port) {
  const std::string holder = port_holder_find(port).text;
  return start_failure_report(
      fmt::format("[-] The dashboard could not start on 127.0.0.1:{} - the port is probably in use "
                  "by {}. Close "
                  "it, then start Velmor again.",
                  port, holder.empty() ? "another program" : holder));
}

// The scheduler starts work exactly as the dashboard would.
void schedule_gates_fill(control::ScheduleGates& gates, const web::RouteTable& routes,
                         Application& app) {
  // A route this build lacks leaves its gate empty, which answers that it is not available.
  const auto gate = [&routes](std::string_view path) -> control::StartGate {
    if (!routes.serves("POST", path)) return {};
    return [&routes, path](const DynValue& body) {
      return web::call_route_in_process(routes, path, body);
    };
  };
  gates.sign_in = gate("/api/login");
  gates.career_start = gate("/api/career/run");
  gates.dailies_start = gate("/api/dailies/run");
  gates.between_careers_dailies_start =
      [context = dailies_routes_context(app)](const DynValue& body) mutable -> DynValue {
    return web::dailies_run_direct(context, body);
  };
}

// The recheck of the release feed, while "update_check_periodic" is on.
Thread update_recheck_start(Application& app) {
  return Thread("update-recheck", [&app] {
    services::update_recheck_run({.state = app.update.state,
                                  .settings = app.settings,
                                  .source_make =
                                      [&app](std::string_view repository) {
                                        return app.update.check_source_make(repository);
                                      },
                                  .log_line = [](std::string_view line) { log_print(line); },
                                  .clock = app.clock,
                                  .wall_clock = app.wall_clock,
                                  .stop = app.stopping});
  });
}

void serve(Launch& launch, Application& app, web::DashboardServer& server) {
  // Both end after the stop below was asked for, so that their waits end at once.
  Thread update_recheck;
  ProgramRestartHost restart_host(app, launch, server.port());
  const ScopeExit shut_down([&] {
    app.request_stop();
    server.stop();
    if (!app.join()) kLog.error("an app thread ended with a panic");
  });
  core_routes(server.routes(), app,
              {server.port(), launch.log.debug_log_path(), &restart_host.restart()});
  models_page_routes(server.strategy_tester_routes(), app);
  schedule_gates_fill(*app.schedule_gates, server.routes(), app);
  it_auto_resume_plug(app, server.routes());
  app.start();
  server.start();
  app.scheduler_begin();
  update_recheck = update_recheck_start(app);

  const std::string address = fmt::format("http://127.0.0.1:{}", server.port());
  log_print("Access the Web UI at: {}", address);
  platform::console_set_title("Velmor");
  browser_open_at_start(app, launch.wall_clock, address);
  keep_awake_start(app, launch.wall_clock);
  launch.stop.wait();
}

int server_run(Launch& launch, Application& app) {
  const u16 port = dashboard_port_choose(configured_port(app.settings), launch.wall_clock);
  std::optional<web::DashboardServer> server;
  try {
    server.emplace(port, app.paths.base_folder, app.settings);
  } catch (const OsError&) {
    return report_taken_port(port);
  }
  serve(launch, app, *server);
  log_print("[+] Safe exit complete. You may now type 'Y' and press Enter.");
  app.webhooks_flush();
  return 0;
}

}  // namespace

int server_start(Launch& launch) try {
  const OpenedProfile profile = console_node_setup(launch);
  const Path& base = profile.paths.base_folder;
  if (const auto refusal = changed_build_refusal(base, launch.payload)) {
    return start_failure_report("[-] " + *refusal);
  }

  game::ServiceConfig service = game::ServiceConfig::load(base / "service.json");
  const double rate = clock_rate(service);
  const auto anchor =
      rate > 1.0 ? clock_anchor_parse(platform::env_lookup(kClockAnchorVariable).value_or(""))
                 : std::nullopt;
  SystemClock clock(rate, anchor);
  Application app(profile.paths, profile.settings, std::move(service), clock, launch.engine_data,
                  launch.model_blobs);
  shipped_rules_check(profile.settings, app.accounts.store);
  services::stored_webhook_urls_seal(app.settings, services::webhook_url_sealer());
  services::stored_site_keys_seal(app.settings, services::site_key_sealer());
  config_seal_at_start(profile.settings, app.settings);
  old_logs_remove(base / "logs", launch.wall_clock.now());
  return server_run(launch, app);
} catch (const Error& error) {
  kLog.error("start-up: {}", error.message());
  return start_failure_report("[-] Velmor could not start: " + error.message());
}

void console_pause() {
  if (!platform::console_is_interactive()) return;
  platform::console_write(ConsoleStream::Out, "Press Enter to close this window...");
  platform::console_wait_for_enter();
}

}  // namespace velmor::app
