/*
 * Decides whether a request may reach the routes. The host is judged first, so the launch token
 * does not excuse a foreign host name. Then the token lets a request through, as does a harmless
 * method outside the API; for the rest, the Origin and Sec-Fetch-Site headers decide. The token
 * stays the same for the guard's lifetime, while the settings are read anew for each host that is
 * not local.
 */
#include "web/guard/request_guard.h"

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/net/http_client.h"
#include "core/ranges.h"
#include "core/settings/settings_store.h"
#include "core/text/encoding.h"
#include "core/text/text.h"
#include "web/guard/remote_hosts.h"

namespace velmor::web {
namespace {

// Hex doubles this: the token has 48 characters.
constexpr size_t kLaunchTokenBytes = 24;

constexpr std::string_view kCrossOrigin = "a cross-origin request";
constexpr std::string_view kAnotherPort = "a request from another local program (another port)";
constexpr std::string_view kUnreadableOrigin = "an unreadable Origin";

// Other pages may link to the dashboard and show its images, but not read its data or change it.
bool needs_own_origin(const Request& request) {
  return !is_one_of(request.method, "GET", "HEAD", "OPTIONS") ||
         request.path().starts_with("/api/");
}

std::optional<std::string_view> origin_objection(std::string_view origin_text,
                                                 std::string_view host) {
  const auto origin = url_parse(ascii_lower(origin_text));
  if (!origin || origin->host.empty()) return kUnreadableOrigin;

  // Behind a proxy the page may have come over HTTPS, so the scheme is taken from the page.
  const auto own = url_parse(fmt::format("{}://{}", origin->scheme, ascii_lower(host)));
  const bool same_port = own && own->port == origin->port;
  if (same_port && own->host == origin->host) return std::nullopt;
  return !same_port && is_local_host(origin->host) ? kAnotherPort : kCrossOrigin;
}

// A request with neither header comes from no browser, but from a script of the user's.
std::optional<std::string_view> foreign_reason(const Headers& headers, std::string_view host) {
  if (const auto origin = headers.find("origin")) {
    if (const auto objection = origin_objection(*origin, host)) return objection;
  }
  const auto site = headers.find("sec-fetch-site");
  // "same-site" is refused too, since it also covers other ports of the same host.
  if (site && !is_one_of(ascii_lower(*site), "same-origin", "none")) return kCrossOrigin;
  return std::nullopt;
}

}  // namespace

RequestGuard::RequestGuard(const SettingsStore& settings)
    : settings_(settings), launch_token_(hex_encode(random_bytes(kLaunchTokenBytes))) {}

std::optional<Reply> RequestGuard::refusal(const Request& request) const {
  const std::string_view host = request.headers.find("host").value_or("");
  if (!is_allowed_host(host)) {
    return detail_reply(421,
                        "Invalid Host header. To open Velmor from another address, add it under "
                        "Settings > Running > Remote access.");
  }

  const std::string_view token = request.headers.find(kLaunchHeader).value_or("");
  // A missing header gives an empty token, which cannot match. Constant time keeps the comparison
  // from telling how much of a guess was right.
  if (constant_time_equal(token, launch_token_) || !needs_own_origin(request)) return std::nullopt;

  const auto reason = foreign_reason(request.headers, host);
  if (!reason) return std::nullopt;
  return detail_reply(403, fmt::format("Refused {}. Use the Velmor dashboard.", *reason));
}

bool RequestGuard::is_allowed_host(std::string_view header) const {
  // This has to come before normalising, which would cut "box.lan:80/x" down to an acceptable
  // "box.lan".
  if (!is_host_and_port(header)) return false;
  const std::string host = remote_host_normalise(header);
  return is_local_host(host) || contains(remote_hosts_in_force(*settings_.snapshot()), host);
}

}  // namespace velmor::web
