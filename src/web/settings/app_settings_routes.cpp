/*
 * Reads and changes the program's own settings. A GET takes one snapshot of the store and fills
 * the gaps with defaults; a POST gathers its checked changes in one object, commits them together
 * and then answers with the same view, read afresh. A failed check throws a refusal with status
 * 400, which ends the handler before the commit.
 */
#include "web/settings/app_settings_routes.h"

#include "core/ranges.h"
#include "core/settings/setting_values.h"
#include "core/value/value.h"
#include "web/guard/remote_hosts.h"
#include "web/routing/route_table.h"
#include "web/settings/settings_commit.h"

namespace velmor::web {
namespace {

constexpr int kRefused = 400;
constexpr size_t kMaxRemoteHosts = 10;
constexpr size_t kLongestQuotedEntry = 80;

[[noreturn]] void refuse(std::string_view detail) {
  throw Refusal(failure_detail(detail, kRefused));
}

int checked_port(const DynValue& value) {
  const auto port = dashboard_port_parse(value);
  if (!port) refuse("The dashboard port must be a whole number from 1024 to 65535.");
  return *port;
}

std::vector<std::string> checked_remote_hosts(const DynValue& value) {
  // Null passes this check along with text and lists; a number, flag or object is refused.
  if (!value.is_null() && !value.is_string() && !value.is_array()) {
    refuse("Remote access must be a list of hostnames.");
  }
  std::vector<std::string> hosts;
  for (const std::string& entry : remote_hosts_from_value(value)) {
    // Validity is judged on the normalised host, while the message quotes the entry as typed, cut
    // to its first 80 characters.
    const std::string host = remote_host_normalise(entry);
    if (!remote_host_is_valid(host)) {
      refuse(fmt::format(
          "{} is not a hostname - enter names like velmor.example.com (no http://, no paths, no "
          "wildcards).",
          py_str_repr(py_str_prefix(entry, kLongestQuotedEntry))));
    }
    // The list may grow to 11, one past the limit, which is enough for the test after the loop to
    // fire. Repeats are dropped, so 12 entries naming 3 hosts pass, and later entries are still
    // checked for validity once the list is full.
    if (hosts.size() <= kMaxRemoteHosts) push_unique(hosts, host);
  }
  if (hosts.size() > kMaxRemoteHosts) refuse(fmt::format("At most {} hostnames.", kMaxRemoteHosts));
  return hosts;
}

DynObject get_app_behaviour(const AppSettingsRoutesContext& context) {
  const SettingsSnapshot snapshot = context.settings.snapshot();
  const DynValue& settings = *snapshot;
  return {{"success", true},
          {"open_browser", stored_flag(settings["open_browser"], true)},
          {"update_auto_restart", stored_flag(settings["update_auto_restart"], false)},
          {"update_check_periodic", stored_flag(settings["update_check_periodic"], true)},
          {"port", dashboard_port_parse(settings["port"]).value_or(context.dashboard_port)},
          {"remote_hosts", remote_hosts_in_force(settings)}};
}

const RequestModel kAppBehaviourReq{
    {"open_browser", nullable(kBool)},          {"update_auto_restart", nullable(kBool)},
    {"update_check_periodic", nullable(kBool)}, {"port", nullable(kAny)},
    {"remote_hosts", nullable(kAny)},
};

DynObject set_app_behaviour(const AppSettingsRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kAppBehaviourReq);
  DynObject changes;
  for (const auto* flag : {"open_browser", "update_auto_restart", "update_check_periodic"}) {
    take_field(changes, flag, body, flag);
  }
  if (body.has("port")) changes.set("port", checked_port(body["port"]));
  if (body.given("remote_hosts")) {
    changes.set("remote_hosts", checked_remote_hosts(body["remote_hosts"]));
  }
  // Nothing is stored until this point, so a bad hostname leaves a valid new port from the same
  // request unsaved too.
  commit_or_refuse(context.settings, changes, kRefused);
  return get_app_behaviour(context);
}

}  // namespace

void add_app_settings_routes(RouteTable& table, AppSettingsRoutesContext context) {
  table.add(Dialect::Automation, context,
            {
                ROUTE(GET, "/api/settings/app", get_app_behaviour),
                ROUTE(POST, "/api/settings/app", set_app_behaviour),
            });
}

}  // namespace velmor::web
