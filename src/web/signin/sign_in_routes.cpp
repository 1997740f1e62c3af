/*
 * Answers the dashboard's calls about signing in to Steam and the game, and about the session and
 * the selection. The handlers parse the body or pick members out of the host, then hand over to
 * the control, accounts or game layer, whose result is the reply or is merged into one. They share
 * the host through the context and keep no state of their own here.
 */
#include "web/signin/sign_in_routes.h"

#include "control/signin/dashboard_sign_in.h"
#include "control/signin/session_report.h"
#include "game/steam/install_location.h"
#include "web/routing/route_table.h"
#include "web/settings/settings_commit.h"

namespace velmor::web {
namespace {

const RequestModel kSteamLoginRequest{{"username", kText, ""},
                                      {"password", kText, ""},
                                      {"code", kText, ""},
                                      {"shared_secret", kText, ""}};

const RequestModel kLoginRequest{{"username", kText, ""},      {"password", kText, ""},
                                 {"code", kText, ""},          {"steam_id", kText, ""},
                                 {"shared_secret", kText, ""}, {"steam_session_ticket", kText, ""}};

const RequestModel kSelectionRequest{{"selection", kObject}};

// Reads just the four fields that both sign-in models declare, so either body can be passed. The
// game login takes its Steam id and session ticket from the body separately.
accounts::SteamCredentials credentials_of(const Fields& body) {
  return {.username = body.text("username"),
          .password = body.text("password"),
          .code = body.text("code"),
          .shared_secret = body.text("shared_secret")};
}

Reply login(const SignInRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kLoginRequest);
  return control::game_sign_in_worker(context.host, credentials_of(body),
                                      {body.text("steam_id"), body.text("steam_session_ticket")});
}

Reply logout(const SignInRoutesContext& context) {
  control::game_sign_out(context.host);
  return success_reply();
}

Reply steam_login(const SignInRoutesContext& context, const RouteCall& call) {
  return control::steam_sign_in_worker(context.host, credentials_of(call.body(kSteamLoginRequest)));
}

Reply steam_logout(const SignInRoutesContext& context) {
  return control::steam_sign_out(context.host);
}

Reply steam_status(const SignInRoutesContext& context) {
  DynObject reply{{"success", true}};
  // The merge comes after success is set, so a success member in the result of the check replaces
  // the true given above.
  reply.update(accounts::steam_ownership_check(context.host.accounts.game.steam));
  return reply;
}

Reply signin_preflight(const SignInRoutesContext& context) {
  const game::SteamSigninContext& steam = context.host.accounts.game.steam;
  DynObject reply = game::install_location_check(steam.node, steam.data_folder);
  // Set after the check has filled the reply, so this folder stands even if the check returns a
  // member of the same name.
  reply.set("runtime_dir", steam.data_folder.string());
  return reply;
}

Reply get_session(const SignInRoutesContext& context) {
  return control::session_report(context.host);
}

Reply login_diagnostics(const SignInRoutesContext& context) {
  return control::login_diagnostics(context.host, context.profile_name);
}

Reply set_selection(const SignInRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kSelectionRequest);
  accounts::AccountSystem& accounts = context.host.accounts;
  // The save must come first: when it fails this throws, and the dashboard keeps its old selection
  // in step with the stored settings. The refusal goes out with the default status of 200.
  commit_or_refuse(accounts.settings, {{"selection", body["selection"]}});
  accounts.dashboard.selection_store(body["selection"]);
  return success_reply();
}

}  // namespace

// The context is moved into the table but still refers to the host, so the host must outlive the
// table.
void add_sign_in_routes(RouteTable& table, SignInRoutesContext context) {
  table.add(
      Dialect::Core, std::move(context),
      {ROUTE(POST, "/api/login", login), ROUTE(POST, "/api/logout", logout),
       ROUTE(POST, "/api/steam/login", steam_login), ROUTE(POST, "/api/steam/logout", steam_logout),
       ROUTE(GET, "/api/steam/status", steam_status),
       ROUTE(GET, "/api/signin/preflight", signin_preflight),
       ROUTE(GET, "/api/session", get_session),
       ROUTE(GET, "/api/login/diagnostics", login_diagnostics),
       ROUTE(POST, "/api/selection", set_selection)});
}

}  // namespace velmor::web
