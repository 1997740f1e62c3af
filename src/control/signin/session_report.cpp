/*
 * Answers the dashboard with two pictures of the game session: its home data, and a diagnosis of
 * signing in. session_report lays the current account, selection and attention over the cached
 * home data, or tells how signing in stands when there is none. login_diagnostics gathers the
 * login status, client, Steam and other work into one object. Its parts are read one after
 * another, so they need not belong to the same moment.
 */
#include "control/signin/session_report.h"

#include "accounts/home/home_refresh.h"
#include "accounts/signin/steam_sign_in.h"
#include "accounts/store/data_link_state.h"
#include "core/log/redaction.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/time/clock.h"
#include "core/version.h"
#include "platform/machine.h"

namespace velmor::control {
namespace {

constexpr size_t kHelperOutputShown = 400;

DynValue signin_tracker_report(const game::AuthStatus& status, double now) {
  DynArray history;
  for (const game::AuthHistoryEntry& entry : status.history) {
    history.emplace_back(DynObject{{"ts", entry.at},
                                   {"state", game::auth_stage_name(entry.state)},
                                   {"detail", entry.detail},
                                   {"code", entry.result_code}});
  }
  // Stays null until the status has a ready_since; with 1,000 there and now at 1,090 it becomes
  // 90.
  DynValue session_age;
  if (status.ready_since) session_age = saturating_int(now - *status.ready_since);
  return DynObject{{"state", game::auth_stage_name(status.state)},
                   {"state_since", py_round(status.changed_at, 3)},
                   {"last_good_state", game::auth_stage_name(status.last_good_state)},
                   {"attempt", status.round},
                   {"ticket_mints", status.fresh_tickets},
                   {"recovery_attempts", 0},
                   {"last_error_code", status.last_result_code},
                   {"last_error_endpoint", ""},
                   {"last_error_detail", status.last_error_text},
                   {"last_error_at", status.failed_at},
                   {"session_age_seconds", session_age},
                   {"history", std::move(history)}};
}

DynValue helper_run_report(const std::optional<game::TicketHelperRun>& run) {
  if (!run) return nullptr;
  // The redaction comes before the cut to 400 characters: a long hex string split by the cut could
  // be left too short to be recognised. Of stdout only the length is told, not the text.
  return DynObject{
      {"returncode", run->returncode},
      {"stderr_tail", py_str_tail(redact_long_hex(run->stderr_tail), kHelperOutputShown)},
      {"stdout_len", run->stdout_len},
      {"node_origin", run->node_origin}};
}

DynValue client_versions_read(game::GameClient& client) {
  // Taken before the check, so that the check and the reads below it concern the same session.
  const auto session = client.lock();
  if (!client.session_is_signed_in()) return nullptr;
  return DynObject{{"app_ver", session->app_ver},
                   {"res_ver", session->res_ver},
                   {"scenario_prefix", game::scenario_family(session->scenario_id)}};
}

}  // namespace

DynValue session_report(SignInHost& host) {
  accounts::AccountSystem& accounts = host.accounts;
  game::GameClient& client = accounts.game.client;
  DynValue report = accounts.dashboard.home_data_snapshot();
  // Both are needed, or home data that outlived its session would pass for a live one. signing_in
  // lets the dashboard tell a launch still under way from a failure, whose reason is in
  // signin_problem.
  if (!report.truthy() || !client.session_present_or_busy()) {
    return DynObject{{"success", false},
                     {"signing_in", host.work.is_registered(WorkKind::BootSignIn)},
                     {"signin_problem", accounts.attention.get()}};
  }
  // An empty summary leaves the account that came with the home data.
  if (DynValue account = accounts::resource_summary(accounts, host.run_state.flag("finished"));
      account.truthy()) {
    report.set("account", std::move(account));
  }
  report.set("selection", accounts.dashboard.selection_snapshot());
  report.set("signin_attention",
             accounts::data_link_state(accounts.store, client.session_viewer_id_publish()));
  report.set("success", true);
  return report;
}

DynValue login_diagnostics(SignInHost& host, std::string_view profile_name) {
  game::GameSystem& game = host.accounts.game;
  const DynValue login = signin_tracker_report(game.board.status(), host.accounts.clock.now());
  const DynValue client = client_versions_read(game.client);
  const DynObject steam = accounts::steam_ownership_check(game.steam);
  // The guard is a temporary that ends with this statement, so the dashboard is not locked while
  // the rest is gathered.
  const DynValue last_auth_error = host.accounts.dashboard.lock()->last_auth_error;
  DynValue account_action = host.work.run_status_snapshot();
  // The status goes out as instance_op without its log lines.
  account_action.remove("log");
  return DynObject{
      {"success", true},
      {"velmor_version", kProgramVersion},
      {"profile", profile_name},
      {"platform", platform::platform_name()},
      {"logged_in", game.client.session_present_or_busy()},
      {"login", login},
      {"last_auth_error", last_auth_error},
      {"velmor_elevated", platform::is_administrator()},
      {"steam_throttle", steam["cooldown"]},
      {"ticket_helper", helper_run_report(game.steam.last_run.copy())},
      {"client", client},
      {"steam", steam},
      {"game_version", game.version.game_version_view()},
      {"instance_op", std::move(account_action)},
      {"independent_training",
       DynObject{{"running", host.work.is_registered(WorkKind::IndependentTraining)}}}};
}

}  // namespace velmor::control
